#include "runtime/runtime.h"

#include "pc/dos_functions.h"
#include "pc/machine_events.h"
#include "pc/vectors.h"

namespace runtime {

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
    auto handler = std::move(exitHandlers_[--exitHandlerCount_]);
    handler();
  }
  pc::Registers r;
  r.ax = pc::FunctionAx(pc::dos_function::Exit, code);
  Dos(r);
  throw pc::MachineFault("program end returned");
}

void Runtime::RunError(std::uint8_t code, std::string_view what, std::string_view file, std::string_view hint) {
  if (console_.WhereX() != 1) console_.WriteLine();
  console_.Write("Run-time error ");
  console_.WriteNumber(code);
  console_.Write(": ");
  console_.Write(what);
  if (!file.empty()) {
    console_.Write(" ");
    console_.Write(file);
  }
  if (!hint.empty()) {
    console_.Write(": ");
    console_.Write(hint);
  }
  console_.WriteLine();
  Halt(code);
}

pc::Registers Runtime::Dos(pc::Registers r) {
  machine_.Interrupt(pc::vector::DosService, r);
  return r;
}

}  // namespace runtime
