/*
 * Runs the start and the end of one program run on the emulated machine. Construction puts a
 * Ctrl-Break handler in place through DOS and registers an exit handler that restores the former
 * vector. Both ways out, Halt and RunError, meet in Halt, which empties the list of exit handlers
 * before it asks DOS to end the program.
 */
#include "runtime/runtime.h"

#include <array>
#include <charconv>

#include "pc/dos/dos_functions.h"
#include "pc/machine_events.h"
#include "pc/vectors.h"

namespace runtime {

// The console comes before the input and the graphics in the class, as both take a reference to
// it.
Runtime::Runtime(pc::Machine& machine, std::uint16_t pspSegment)
    : machine_(machine),
      psp_(pspSegment),
      console_(machine),
      input_(console_, [this] { RunError(ErrorInvalidNumber, "invalid numeric format"); }),
      graphics_(machine, console_) {
  InstallBreakHandler();
}

void Runtime::InstallBreakHandler() {
  pc::Registers r;
  namespace dos = pc::dos_function;
  r.ax = pc::FunctionAx(dos::GetVector, pc::vector::CtrlBreak);
  r = Dos(r);
  breakVectorAtStart_ = {r.es, r.bx};
  const pc::FarPtr handler = CodeAddress(BreakHandlerOffset);
  machine_.Bind(handler, [this](pc::Registers&) { breakSeen_ = true; });
  SetBreakVector(handler);
  // Added first and so run last, after the handlers the program adds; it takes one of the four
  // places.
  AddExitHandler([this] { SetBreakVector(breakVectorAtStart_); });
}

void Runtime::SetBreakVector(pc::FarPtr handler) {
  pc::Registers r;
  r.ax = pc::FunctionAx(pc::dos_function::SetVector, pc::vector::CtrlBreak);
  r.ds = handler.segment;
  r.dx = handler.offset;
  Dos(r);
}

void Runtime::AddExitHandler(std::function<void()> handler) {
  if (exitHandlerCount_ == MaxExitHandlers) throw pc::MachineFault("too many exit handlers");
  exitHandlers_[exitHandlerCount_++] = std::move(handler);
}

void Runtime::Halt(std::uint8_t code) {
  while (exitHandlerCount_ > 0) {
    // The count drops before the handler runs, so a handler that itself calls Halt goes on with
    // those left instead of starting again.
    auto handler = std::move(exitHandlers_[--exitHandlerCount_]);
    handler();
  }
  pc::Registers r;
  r.ax = pc::FunctionAx(pc::dos_function::Exit, code);
  Dos(r);
  throw pc::MachineFault("program end returned");
}

// The report goes on the screen, and to the debug console port as well, where a
// station without a screen of the host picks it up; a real PC ignores the port.
void Runtime::RunError(std::uint8_t code, std::string_view what, std::string_view file, std::string_view hint) {
  if (console_.WhereX() != 1) console_.WriteLine();
  const auto report = [this](std::string_view text) {
    console_.Write(text);
    for (const char c : text) machine_.Out(pc::Machine::DebugConsolePort, static_cast<std::uint8_t>(c));
  };
  // Three digits hold the largest code, 255; to_chars writes no closing zero, so the length comes
  // from its end pointer.
  std::array<char, 3> digits{};
  const char* const number = std::to_chars(digits.data(), digits.data() + digits.size(), code).ptr;
  report("Run-time error ");
  report(std::string_view(digits.data(), static_cast<std::size_t>(number - digits.data())));
  report(": ");
  report(what);
  if (!file.empty()) {
    report(" ");
    report(file);
  }
  if (!hint.empty()) {
    report(": ");
    report(hint);
  }
  console_.WriteLine();
  machine_.Out(pc::Machine::DebugConsolePort, '\n');
  Halt(code);
}

pc::Registers Runtime::Dos(pc::Registers r) {
  machine_.Interrupt(pc::vector::DosService, r);
  return r;
}

}  // namespace runtime
