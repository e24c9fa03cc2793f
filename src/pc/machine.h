#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "pc/bios/bios_data_area.h"
#include "pc/devices/at_keyboard.h"
#include "pc/devices/cga.h"
#include "pc/devices/keyboard.h"
#include "pc/devices/pic.h"
#include "pc/devices/system_board.h"
#include "pc/devices/xt_keyboard.h"
#include "pc/far_ptr.h"
#include "pc/machine_host.h"
#include "pc/machine_model.h"
#include "pc/memory.h"
#include "pc/registers.h"

namespace pc {

// Native code bound at a far address: a BIOS routine in ROM or a program's
// interrupt handler inside its memory block.
using Handler = std::function<void(Registers&)>;

// The processor's interrupt logic with the devices behind the ports. Every CPU
// access through this class (memory, port, Sti) first takes a pending hardware
// interrupt when the interrupt flag is set, as a CPU does between instructions.
class Machine {
 public:
  explicit Machine(MachineSettings settings);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineSettings& Settings() const { return settings_; }
  Memory& AddressSpace() { return memory_; }
  const Memory& AddressSpace() const { return memory_; }
  Pic& PicDevice() { return pic_; }
  AtKeyboard* AtKeyboardDevice() { return atKeyboard_; }
  SystemBoard& Board() { return board_; }
  const SystemBoard& Board() const { return board_; }
  Cga& Video() { return cga_; }
  const Cga& Video() const { return cga_; }

  std::uint8_t ReadByte(FarPtr at) {
    Poll();
    return memory_.Byte(at);
  }
  void WriteByte(FarPtr at, std::uint8_t value) {
    Poll();
    memory_.SetByte(at, value);
  }
  std::uint16_t ReadWord(FarPtr at) {
    Poll();
    return memory_.Word(at);
  }
  void WriteWord(FarPtr at, std::uint16_t value) {
    Poll();
    if (host_ != nullptr && at.Linear() == BufferTailAt) MoveBufferTail(value);
    else memory_.SetWord(at, value);
  }
  // A run of bytes inside one segment, reached as one string instruction (REP
  // MOVSB, REP STOSB) reaches it: a pending hardware interrupt is taken once,
  // before the run. A run past the end of its segment is a fault.
  std::span<std::uint8_t> Block(FarPtr at, std::uint16_t count);
  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);

  void Cli() { interruptFlag_ = false; }
  void Sti();
  bool InterruptFlag() const { return interruptFlag_; }
  // A countdown loop of the given number of passes.
  void Delay(std::uint32_t passes) { board_.Delay(passes); }
  // Waits for the next interrupt; the host types keys here.
  void Halt();

  // INT n: flags saved, interrupt flag cleared, the handler at the vector called,
  // flags restored on return.
  void Interrupt(std::uint8_t vector, Registers& regs);
  // PUSHF and a far call, the way a handler chains to the one it replaced.
  void CallAsInterrupt(FarPtr target, Registers& regs);
  // A far jump that never comes back (the reset entry throws MachineReset).
  [[noreturn]] void JumpFar(FarPtr target);

  FarPtr Vector(std::uint8_t vector) const;
  void SetVector(std::uint8_t vector, FarPtr target);
  void Bind(FarPtr at, Handler handler);
  // Drops the handlers bound inside [begin, end) of the linear address space.
  void UnbindRange(std::uint32_t begin, std::uint32_t end);
  bool IsBound(FarPtr at) const;

  // The host set on the computer, if any.
  pc::Host* Host() const { return host_; }
  // The BIOS tells the host that a program looks at the keyboard.
  void LookAtKeyboard();
  // The host types a byte on the keyboard.
  void Type(std::uint8_t code) {
    if (host_ != nullptr) host_->OnKeyTyped(code);
    keyboard_->Type(code);
  }

  // The debug console port of PC emulators: what a program writes there reaches
  // the host, and a real PC, with nothing at that port, lets it go.
  static constexpr std::uint16_t DebugConsolePort = 0xE9;
  // What programs wrote to the debug console port since the last take.
  std::string TakeDebugOutput() { return std::exchange(debugOutput_, {}); }

  // What the printer has received since the last take.
  void PrintByte(std::uint8_t byte) { printer_.push_back(static_cast<char>(byte)); }
  const std::string& PrinterOutput() const { return printer_; }
  std::string TakePrinterOutput() { return std::exchange(printer_, {}); }

  // Power on: memory cleared, devices reset, nothing bound, interrupts enabled.
  void PowerOn();

 private:
  friend class Computer;  // which sets the host for the machine and DOS alike

  static constexpr std::size_t MaxBindings = 64;
  static constexpr std::uint32_t BufferTailAt = bda::At(bda::BufferTail).Linear();

  void SetHost(pc::Host* host) { host_ = host; }

  void Poll() {
    if (interruptFlag_ && pic_.HasDeliverable()) TakeInterrupts();
  }
  void TakeInterrupts();
  // Every keyboard handler, the BIOS's or a driver's, stores a key word by moving
  // the buffer's tail on over it with a word write: the host hears each store
  // there as it is made, however the handlers nest.
  void MoveBufferTail(std::uint16_t tail);
  void Call(FarPtr target, Registers& regs, const char* how);
  [[noreturn]] static void Unreachable(FarPtr target, const char* how);
  const Handler* Find(std::uint32_t linear) const;

  MachineSettings settings_;
  Memory memory_;
  Pic pic_;
  SystemBoard board_;
  Cga cga_;
  std::unique_ptr<Keyboard> keyboard_;
  XtKeyboard* xtKeyboard_ = nullptr;
  AtKeyboard* atKeyboard_ = nullptr;
  // The bound code: linear addresses apart from their handlers, so that finding
  // one scans a few cache lines.
  std::array<std::uint32_t, MaxBindings> boundAt_{};
  std::array<Handler, MaxBindings> handlers_;
  std::size_t bindingCount_ = 0;
  pc::Host* host_ = nullptr;
  bool interruptFlag_ = true;
  std::string printer_;
  std::string debugOutput_;
};

// "F000:FFF0", for messages.
std::string ToString(FarPtr at);

}  // namespace pc
