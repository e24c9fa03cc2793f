#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "pc/machine.h"
#include "runtime/console.h"
#include "runtime/graphics.h"
#include "runtime/run_errors.h"
#include "runtime/text_input.h"

namespace runtime {

// The run time a program is written against, for one run of that program: the
// console with its own Ctrl-Break handler, keyboard input, graphics, program end
// through the exit handlers, and the run-time error report. It reaches the
// machine only through interrupts, ports and memory.
class Runtime {
 public:
  // Where the run time's own code lies in the program's segment; the program's
  // handlers use offsets from ProgramCodeOffset on.
  static constexpr std::uint16_t BreakHandlerOffset = 0x0010;
  static constexpr std::uint16_t ProgramCodeOffset = 0x0100;
  // The area through which file data passes to and from DOS.
  static constexpr std::uint16_t TransferOffset = 0x4000;
  static constexpr std::uint16_t TransferBytes = 0xC000;
  static constexpr std::size_t MaxExitHandlers = 4;

  Runtime(pc::Machine& machine, std::uint16_t pspSegment);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  pc::Machine& Machine() { return machine_; }
  Console& Screen() { return console_; }
  TextInput& Input() { return input_; }
  Graphics& GraphicsLibrary() { return graphics_; }

  // A code address inside the program's own segment.
  pc::FarPtr CodeAddress(std::uint16_t offset) const { return {static_cast<std::uint16_t>(psp_ + 0x10), offset}; }
  pc::FarPtr TransferArea() const { return CodeAddress(TransferOffset); }

  // Exit handlers run, last added first, on every way the program ends.
  void AddExitHandler(std::function<void()> handler);
  // Ends the program with the code, through the exit handlers.
  [[noreturn]] void Halt(std::uint8_t code);
  // The run-time error report, one line naming the error, what failed, the file
  // and what the user can do about it; then the end with the error number as exit
  // code.
  [[noreturn]] void RunError(std::uint8_t code, std::string_view what, std::string_view file = {},
                             std::string_view hint = {});

  // INT 21h.
  pc::Registers Dos(pc::Registers r);
  // Points the Ctrl-Break vector at a handler, through DOS.
  void SetBreakVector(pc::FarPtr handler);

  // True once Ctrl-Break has reached the console's own handler.
  bool BreakSeen() const { return breakSeen_; }

 private:
  void InstallBreakHandler();

  pc::Machine& machine_;
  std::uint16_t psp_;
  Console console_;
  TextInput input_;
  Graphics graphics_;
  std::array<std::function<void()>, MaxExitHandlers> exitHandlers_{};
  std::size_t exitHandlerCount_ = 0;
  pc::FarPtr breakVectorAtStart_{};
  bool breakSeen_ = false;
};

}  // namespace runtime
