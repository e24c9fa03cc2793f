#pragma once
// Control transfers that leave C++ frames behind. Each is caught in one place:
// ProgramEnd by DOS's program loader, the others by whoever runs the machine.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace pc {

struct ProgramEnd {
  std::uint8_t returnCode = 0;
  std::optional<std::uint16_t> residentParagraphs;  // set when the program stays resident
};

// A jump to the reset entry F000:FFF0 (Ctrl-Alt-Del).
struct MachineReset {};

// The host has no more input for a machine that waits for it.
struct InputExhausted {};

// The host switched the machine off (a window closed).
struct PowerOff {};

// Something a real PC would hang or crash on.
class MachineFault : public std::runtime_error {
 public:
  explicit MachineFault(const std::string& what) : std::runtime_error("machine fault: " + what) {}
};

}  // namespace pc
