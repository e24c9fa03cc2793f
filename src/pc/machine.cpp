/*
 * Runs native handlers the way a CPU runs code: an interrupt reads its vector from emulated
 * memory, turns that far address into a linear one and calls the handler bound there. Port and
 * block accesses first poll the interrupt controller, so a pending hardware interrupt can run a
 * handler before the access takes place. An address must be bound before control is sent to it, or
 * the transfer ends in a MachineFault.
 */
#include "pc/machine.h"

#include <cstdio>
#include <string>

#include "pc/bios/bios.h"
#include "pc/bios/bios_data_area.h"
#include "pc/machine_events.h"

namespace pc {

// keyboard_ owns the device; one of the two typed pointers looks into it and the other stays null.
// The acknowledge callback captures this, which holds because a Machine cannot be copied.
Machine::Machine(MachineSettings settings) : settings_(std::move(settings)) {
  if (settings_.IsAtClass()) {
    auto at = std::make_unique<AtKeyboard>(pic_);
    atKeyboard_ = at.get();
    keyboard_ = std::move(at);
  } else {
    auto xt = std::make_unique<XtKeyboard>(pic_);
    xtKeyboard_ = xt.get();
    keyboard_ = std::move(xt);
    board_.OnAcknowledgeLine([this](bool high) { xtKeyboard_->AcknowledgeLine(high); });
  }
}

void Machine::PowerOn() {
  memory_.Clear();
  pic_.Reset();
  board_.Reset();
  cga_.Reset();
  keyboard_->Reset();
  for (std::size_t i = 0; i < bindingCount_; ++i) handlers_[i] = nullptr;
  bindingCount_ = 0;
  interruptFlag_ = true;
}

// A store puts the word at the tail and then moves the tail on by one word, never
// onto the head (that is a full buffer); emptying the buffer puts head and tail
// together.
void Machine::MoveBufferTail(std::uint16_t tail) {
  const FarPtr at = bda::At(bda::BufferTail);
  const std::uint16_t oldTail = memory_.Word(at);
  memory_.SetWord(at, tail);
  if (tail != NextBufferOffset(memory_, oldTail) || tail == memory_.Word(bda::At(bda::BufferHead))) return;
  // The new word lies where the tail stood before the move. host_ needs no test here, since
  // WriteWord comes this way only when a host is set.
  host_->OnKeyWordStored(memory_.Word(bda::At(oldTail)));
}

std::span<std::uint8_t> Machine::Block(FarPtr at, std::uint16_t count) {
  constexpr std::uint32_t SegmentBytes = 0x10000;
  // Both sums are made in 32 bits so that they cannot wrap: offset FFF0h with 10h bytes ends at
  // 10000h and passes, with 11h bytes it faults.
  if (at.offset + std::uint32_t{count} > SegmentBytes || at.Linear() + std::uint32_t{count} > Memory::Size)
    throw MachineFault("a run of " + std::to_string(count) + " bytes from " + ToString(at) + " leaves its segment");
  Poll();
  return memory_.Bytes(at.Linear(), count);
}

std::uint8_t Machine::In(std::uint16_t port) {
  Poll();
  // Only accesses to the system board's own port let a burst go on; one to another port ends it.
  if (port != SystemBoard::Port) board_.EndOfBurst();
  switch (port) {
    case Keyboard::DataPort:
    case Keyboard::StatusPort: return keyboard_->In(port);
    case SystemBoard::Port: return board_.Read();
    case Cga::ModePort: return cga_.ModeRegister();
    default: return 0xFF;
  }
}

void Machine::Out(std::uint16_t port, std::uint8_t value) {
  Poll();
  if (port != SystemBoard::Port) board_.EndOfBurst();
  switch (port) {
    case Pic::CommandPort: pic_.WriteCommand(value); break;
    case Keyboard::DataPort:
    case Keyboard::StatusPort: keyboard_->Out(port, value); break;
    case SystemBoard::Port: board_.Write(value); break;
    case Cga::ModePort:
    case Cga::ColorPort: cga_.Out(port, value); break;
    case DebugConsolePort: debugOutput_.push_back(static_cast<char>(value)); break;
    default: break;
  }
}

void Machine::Sti() {
  interruptFlag_ = true;
  Poll();
}

void Machine::Halt() {
  board_.EndOfBurst();
  if (!interruptFlag_) throw MachineFault("halt with interrupts disabled");
  // The host is asked for input only when no interrupt is deliverable already, so a waiting one is
  // taken first.
  if (!pic_.HasDeliverable()) {
    if (host_ == nullptr) throw MachineFault("halt with no input");
    host_->OnHalt(*this);
  }
  Poll();
}

void Machine::LookAtKeyboard() {
  if (host_ != nullptr) host_->OnKeyboardLook(*this);
}

void Machine::TakeInterrupts() {
  // Interrupt puts the flag back on return, so the loop takes all that wait, one after another.
  // Each handler gets fresh registers and cannot disturb those of the code it interrupted; IRQ 1
  // arrives as vector 09h.
  while (interruptFlag_ && pic_.HasDeliverable()) {
    const int irq = pic_.Acknowledge();
    Registers regs;
    Interrupt(static_cast<std::uint8_t>(Pic::VectorBase + irq), regs);
  }
}

void Machine::Interrupt(std::uint8_t vector, Registers& regs) {
  board_.EndOfBurst();
  const bool savedFlag = interruptFlag_;
  interruptFlag_ = false;
  const FarPtr target = Vector(vector);
  const Handler* handler = Find(target.Linear());
  if (handler == nullptr) {
    char how[32];
    std::snprintf(how, sizeof how, "interrupt %02Xh", vector);
    Unreachable(target, how);
  }
  (*handler)(regs);
  interruptFlag_ = savedFlag;
}

void Machine::CallAsInterrupt(FarPtr target, Registers& regs) {
  // The flag is saved but not cleared, unlike in Interrupt: the target runs with the caller's
  // setting.
  const bool savedFlag = interruptFlag_;
  Call(target, regs, "far call");
  interruptFlag_ = savedFlag;
}

void Machine::JumpFar(FarPtr target) {
  Registers regs;
  Call(target, regs, "far jump");
  throw MachineFault("code reached by a far jump at " + ToString(target) + " returned");
}

void Machine::Call(FarPtr target, Registers& regs, const char* how) {
  const Handler* handler = Find(target.Linear());
  if (handler == nullptr) Unreachable(target, how);
  (*handler)(regs);
}

void Machine::Unreachable(FarPtr target, const char* how) {
  throw MachineFault(std::string(how) + " to " + ToString(target) + ", where no code is");
}

// Linear addresses are compared, so F000:FFF0 and FFFF:0000 find the same handler, both being
// FFFF0h.
const Handler* Machine::Find(std::uint32_t linear) const {
  for (std::size_t i = 0; i < bindingCount_; ++i)
    if (boundAt_[i] == linear) return &handlers_[i];
  return nullptr;
}

FarPtr Machine::Vector(std::uint8_t vector) const {
  const FarPtr slot{0, static_cast<std::uint16_t>(vector * 4)};
  return {memory_.Word(slot + 2), memory_.Word(slot)};
}

void Machine::SetVector(std::uint8_t vector, FarPtr target) {
  // Each vector takes four bytes, offset before segment: 09h has its offset at 0024h and its
  // segment at 0026h. Raw writes keep an interrupt from being taken between the halves.
  const FarPtr slot{0, static_cast<std::uint16_t>(vector * 4)};
  memory_.SetWord(slot, target.offset);
  memory_.SetWord(slot + 2, target.segment);
}

void Machine::Bind(FarPtr at, Handler handler) {
  // Binding an address again replaces its handler in place, so an address is listed at most once
  // and uses one slot.
  for (std::size_t i = 0; i < bindingCount_; ++i) {
    if (boundAt_[i] == at.Linear()) {
      handlers_[i] = std::move(handler);
      return;
    }
  }
  if (bindingCount_ == MaxBindings) throw MachineFault("no room for code at " + ToString(at));
  boundAt_[bindingCount_] = at.Linear();
  handlers_[bindingCount_++] = std::move(handler);
}

void Machine::UnbindRange(std::uint32_t begin, std::uint32_t end) {
  // Closes the gaps in place and keeps the order: with 100h, 200h and 300h bound, dropping [200h,
  // 300h) moves 300h to slot 1 and leaves two.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < bindingCount_; ++i) {
    if (boundAt_[i] >= begin && boundAt_[i] < end) continue;
    if (kept != i) {
      boundAt_[kept] = boundAt_[i];
      handlers_[kept] = std::move(handlers_[i]);
    }
    ++kept;
  }
  // Emptying the vacated slots releases whatever their handlers had captured.
  for (std::size_t i = kept; i < bindingCount_; ++i) handlers_[i] = nullptr;
  bindingCount_ = kept;
}

bool Machine::IsBound(FarPtr at) const { return Find(at.Linear()) != nullptr; }

std::string ToString(FarPtr at) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", at.segment, at.offset);
  return text;
}

}  // namespace pc
