#pragma once

#include <cstdint>
#include <string_view>

#include "pc/machine_events.h"

namespace pc {

class Machine;

// What a program did with a file, for the host that watches the PC from outside.
struct FileEvent {
  enum class Kind : std::uint8_t { Opened, Read, Written };
  Kind kind;
  std::string_view name;       // the upper-case 8.3 DOS name
  std::uint32_t position = 0;  // where the bytes read or written began
  std::uint16_t count = 0;     // how many bytes were read or written
};

// The host's side of the PC, set once on the computer: it types the keys when the
// machine wants input, and hears what the PC does that it follows from outside:
// the bytes reaching the keyboard, the key words stored and taken through the
// BIOS, what the programs do with their files and what they print through DOS.
// A host hears only what it overrides; one that types nothing leaves a halt
// waiting for ever, which is a fault.
class Host {
 public:
  virtual ~Host() = default;

  // The machine halts until the next interrupt: type the next key, or throw
  // InputExhausted or PowerOff.
  virtual void OnHalt(Machine&) { throw MachineFault("halt with no input"); }
  // A program looks at the keyboard: keys typed ahead of it arrive now.
  virtual void OnKeyboardLook(Machine&) {}

  // A byte the host typed has reached the keyboard.
  virtual void OnKeyTyped(std::uint8_t /*code*/) {}
  // A keyboard handler, the BIOS's or a driver's, stored this key word in the
  // BIOS keyboard buffer: the buffer's tail moved on by one word over it.
  virtual void OnKeyWordStored(std::uint16_t /*word*/) {}
  // INT 16h function 01h answered whether a key word waits.
  virtual void OnKeyStatus(bool /*waiting*/) {}
  // INT 16h function 00h gave a program this key word.
  virtual void OnKeyWordRead(std::uint16_t /*word*/) {}

  // Whether the host hears the file events at all: DOS finds where each read
  // begins only for a host that does.
  virtual bool FollowsFiles() const { return false; }
  // After each open or create that gave a handle, and each read or write.
  virtual void OnFileEvent(const FileEvent&) {}
  // What a program printed through DOS (function 09h).
  virtual void OnDosOutput(std::string_view /*text*/) {}
};

}  // namespace pc
