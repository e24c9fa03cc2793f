#include "cyrkbd/keyboard_handler.h"

#include <algorithm>
#include <optional>

#include "pc/bios_data_area.h"
#include "pc/rom.h"
#include "pc/system_board.h"

namespace cyrkbd {

namespace {

// The BIOS data area fields and bits the handler uses, by their one naming.
using namespace pc::bda;
constexpr std::uint16_t KeyHeld = KeyHeldFlags, Head = BufferHead, Tail = BufferTail, CgaModeValue = CgaModeRegister;
constexpr std::uint16_t FixedBufferStart = StandardBuffer, FixedBufferEnd = StandardBufferEnd;
constexpr std::uint8_t Alt = shift::Alt, Ctrl = shift::Ctrl, LeftShift = shift::LeftShift;
constexpr std::uint8_t CapsLockActive = shift::CapsLock, NumLockActive = shift::NumLock;
constexpr std::uint8_t PauseActive = held::Pause, SysReqHeld = held::SysReq;

constexpr std::uint8_t Overrun = 0xFF, AltRelease = 0xB8, ReleaseBit = 0x80;
constexpr std::uint8_t SysReq = 0x54, Ins = 0x52, Del = 0x53, Space = 0x39, F1 = 0x3B, F10 = 0x44;
constexpr std::uint8_t NumLock = 0x45, ScrollLock = 0x46, PrtSc = 0x37, Tab = 0x0F;
constexpr std::uint8_t KeypadFirst = 0x47, KeypadMinus = 0x4A, KeypadPlus = 0x4E, KeypadLast = 0x53;
constexpr std::uint8_t FastClock = pc::SystemBoard::FastClock;

template <typename Table>
std::optional<std::size_t> PositionOf(const Table& table, std::uint8_t value) {
  const auto at = std::find(table.begin(), table.end(), value);
  if (at == table.end()) return std::nullopt;
  return static_cast<std::size_t>(at - table.begin());
}

}  // namespace

std::uint8_t KeyboardHandler::Byte(std::uint16_t offset) { return machine_.ReadByte(pc::bda::At(offset)); }

void KeyboardHandler::SetByte(std::uint16_t offset, std::uint8_t value) {
  machine_.WriteByte(pc::bda::At(offset), value);
}

void KeyboardHandler::KeyboardInterrupt() {
  machine_.Sti();
  Run run(machine_);
  run.at = (Byte(KeyboardStatus) & AtController::AtMarker) != 0;
  if (Handle(run) == Done::Finish) Finish(run);
}

void KeyboardHandler::Finish(Run& run) {
  machine_.Cli();
  run.endOfInterrupt.Write();
  if (run.at) controller_.SendControllerCommand(AtController::EnableKeyboard);
}

KeyboardHandler::Done KeyboardHandler::Handle(Run& run) {
  // Step 2: the byte from the keyboard.
  std::uint8_t code = 0;
  if (!run.at) {
    code = machine_.In(0x60);
    const std::uint8_t board = machine_.In(0x61);
    machine_.Out(0x61, static_cast<std::uint8_t>(board | 0x80U));
    machine_.Out(0x61, board);
  } else {
    controller_.SendControllerCommand(AtController::DisableKeyboard);
    machine_.Cli();
    controller_.WaitForController();
    code = machine_.In(0x60);
    machine_.Sti();
    if (code == AtController::Resend || code == AtController::Acknowledge) {
      machine_.Cli();
      const std::uint8_t bit = code == AtController::Resend ? AtController::ResendReceived : AtController::AcknowledgeReceived;
      SetByte(KeyboardStatus, static_cast<std::uint8_t>(Byte(KeyboardStatus) | bit));
      return Done::Finish;
    }
    if (controller_.LedBitsFromFlags() != (Byte(KeyboardStatus) & AtController::LedStateBits))
      controller_.UpdateLeds(run.endOfInterrupt);
  }

  // Step 3: overrun.
  if (code == Overrun) {
    ErrorBeep(run);
    return Done::Finish;
  }

  // Steps 4 and 5: the key, and SysReq.
  const auto key = static_cast<std::uint8_t>(code & ~ReleaseBit);
  const bool release = (code & ReleaseBit) != 0;
  if (key == SysReq) {
    const std::uint8_t held = Byte(KeyHeld);
    if (!release && (held & SysReqHeld) != 0) return Done::Finish;
    SetByte(KeyHeld, static_cast<std::uint8_t>(release ? held & ~SysReqHeld : held | SysReqHeld));
    machine_.Sti();
    pc::Registers regs;
    regs.ax = release ? 0x8501 : 0x8500;
    machine_.Interrupt(0x15, regs);
    return Done::Finish;
  }

  // Step 6: shift and toggle keys.
  if (const auto position = PositionOf(ShiftKeyScans, key)) {
    bool ordinary = false;
    const Done done = ShiftOrToggleKey(run, code, *position, ordinary);
    if (!ordinary) return done;
  }

  // Step 7: releases of all other keys, and every other byte with bit 7 set, give nothing.
  if (release) return Done::Finish;
  return OrdinaryKey(run, key);
}

KeyboardHandler::Done KeyboardHandler::ShiftOrToggleKey(Run& run, std::uint8_t code, std::size_t position,
                                                        bool& ordinary) {
  const std::uint8_t key = ShiftKeyScans[position];
  const std::uint8_t mask = ShiftKeyMasks[position];
  const bool release = (code & ReleaseBit) != 0;
  if (release && mask < 0x10) {
    SetByte(ShiftFlags, static_cast<std::uint8_t>(Byte(ShiftFlags) & ~mask));
    if (code != AltRelease) return Done::Finish;
    const std::uint8_t value = Byte(AltKeypad);
    SetByte(AltKeypad, 0);
    if (value == 0) return Done::Finish;
    return StoreKeyWord(run, value, 0x00);
  }
  if (release) {
    SetByte(KeyHeld, static_cast<std::uint8_t>(Byte(KeyHeld) & ~mask));
    return Done::Finish;
  }
  if (mask < 0x10) {
    SetByte(ShiftFlags, static_cast<std::uint8_t>(Byte(ShiftFlags) | mask));
    return Done::Finish;
  }
  if (Held(Ctrl)) {
    ordinary = true;
    return Done::Finish;
  }
  if (key == Ins) {
    if (Held(Alt)) {
      ordinary = true;
      return Done::Finish;
    }
    if (Held(NumLockActive) != ShiftHeld()) return StoreKey(run, '0', Ins);
  }
  // Toggle, once per press: a held key's repeats change nothing.
  const std::uint8_t held = Byte(KeyHeld);
  if ((held & mask) != 0) return Done::Finish;
  SetByte(KeyHeld, static_cast<std::uint8_t>(held | mask));
  SetByte(ShiftFlags, static_cast<std::uint8_t>(Byte(ShiftFlags) ^ mask));
  if (run.at && (mask == 0x40 || mask == 0x20 || mask == 0x10)) controller_.UpdateLeds(run.endOfInterrupt);
  if (key == Ins) return StoreKey(run, 0x00, Ins);
  return Done::Finish;
}

// Step 7.
KeyboardHandler::Done KeyboardHandler::OrdinaryKey(Run& run, std::uint8_t key) {
  const std::uint8_t held = Byte(KeyHeld);
  if ((held & PauseActive) != 0) {
    if (key != NumLock) SetByte(KeyHeld, static_cast<std::uint8_t>(held & ~PauseActive));
    return Done::Finish;
  }
  if (Held(Alt)) return AltKey(run, key);
  if (Held(Ctrl)) return CtrlKey(run, key);
  return PlainKey(run, key);
}

// Step 8.
KeyboardHandler::Done KeyboardHandler::AltKey(Run& run, std::uint8_t key) {
  if (Held(Ctrl)) {
    if (key == Del) {
      machine_.WriteWord(pc::bda::At(ResetFlag), 0x55AA);
      machine_.JumpFar(pc::rom::ResetEntry);
    }
    return AltKeyProper(run, key);
  }
  if (Held(LeftShift)) {
    if (key == KeypadPlus || key == KeypadMinus) {
      const std::uint8_t board = machine_.In(0x61);
      machine_.Out(0x61, static_cast<std::uint8_t>(key == KeypadPlus ? board | FastClock : board & ~FastClock));
    }
    return Done::Finish;
  }
  if (key == Space) return StoreKey(run, 0x20, Space);
  if (key == F10) {
    layoutMode_ = layoutMode_ == LayoutMode::Latin ? LayoutMode::Cyrillic : LayoutMode::Latin;
    return Done::Finish;
  }
  return AltKeyProper(run, key);
}

KeyboardHandler::Done KeyboardHandler::AltKeyProper(Run& run, std::uint8_t key) {
  if (const auto digit = PositionOf(AltKeypadScans, key)) {
    SetByte(AltKeypad, static_cast<std::uint8_t>(Byte(AltKeypad) * 10U + *digit));
    return Done::Finish;
  }
  SetByte(AltKeypad, 0);
  if (PositionOf(AltLetterScans, key)) return StoreKey(run, 0x00, key);
  if (key >= 0x02 && key <= 0x0D) return StoreKey(run, 0x00, static_cast<std::uint8_t>(key + 0x76));
  if (key >= F1 && key <= F10) return StoreKey(run, 0x00, AltFunctionTable[key]);
  return Done::Finish;  // Ctrl and Alt with Num Lock or Scroll Lock among them
}

// Step 9.
KeyboardHandler::Done KeyboardHandler::CtrlKey(Run& run, std::uint8_t key) {
  if (key == ScrollLock) {
    // Break. A buffer that other software moved is emptied at its own start.
    const std::uint16_t start = FirstBios() ? FixedBufferStart : machine_.ReadWord(pc::bda::At(BufferStart));
    machine_.WriteWord(pc::bda::At(Head), start);
    machine_.WriteWord(pc::bda::At(Tail), start);
    SetByte(BreakFlag, 0x80);
    if (run.at) controller_.SendControllerCommand(AtController::EnableKeyboard);
    pc::Registers regs;
    machine_.Interrupt(0x1B, regs);
    return StoreKey(run, 0x00, 0x00);
  }
  if (key == NumLock) return Pause(run);
  if (key == PrtSc) return StoreKey(run, 0x00, 0x72);
  if (key >= 0x01 && key < F1) return StoreKey(run, CtrlTable[key], key);
  if (key >= F1 && key <= KeypadLast) return StoreKey(run, 0x00, CtrlExtendedTable[key]);
  return Done::Finish;  // make codes the keyboard does not have
}

KeyboardHandler::Done KeyboardHandler::Pause(Run& run) {
  SetByte(KeyHeld, static_cast<std::uint8_t>(Byte(KeyHeld) | PauseActive));
  if (run.at) controller_.SendControllerCommand(AtController::EnableKeyboard);
  run.endOfInterrupt.Write();
  if (Byte(VideoMode) != 7) machine_.Out(0x3D8, Byte(CgaModeValue));
  machine_.Sti();
  while ((Byte(KeyHeld) & PauseActive) != 0) machine_.Halt();
  return Done::Return;
}

// Step 10.
KeyboardHandler::Done KeyboardHandler::PlainKey(Run& run, std::uint8_t key) {
  if (key >= KeypadFirst) {
    if (key > KeypadLast) return Done::Finish;  // make codes the keyboard does not have
    if (Held(NumLockActive) != ShiftHeld()) return StoreKey(run, KeypadDigitTable[key], key);
    if (key == KeypadMinus) return StoreKey(run, '-', key);
    if (key == KeypadPlus) return StoreKey(run, '+', key);
    return StoreKey(run, 0x00, KeypadCodeTable[key]);
  }
  if (key == 0) return Done::Finish;
  const bool cyrillic = layoutMode_ == LayoutMode::Cyrillic;
  if (ShiftHeld()) {
    if (key == Tab) return StoreKey(run, 0x00, Tab);
    if (key == PrtSc) return PrintScreen(run);
    if (key >= F1) return StoreKey(run, 0x00, ShiftFunctionTable[key]);
    return StoreKey(run, cyrillic ? cyrillicUpper_[key] : LatinUpper[key], key);
  }
  if (key >= F1) return StoreKey(run, 0x00, key);
  return StoreKey(run, cyrillic ? cyrillicLower_[key] : LatinLower[key], key);
}

KeyboardHandler::Done KeyboardHandler::PrintScreen(Run& run) {
  if (run.at) controller_.SendControllerCommand(AtController::EnableKeyboard);
  run.endOfInterrupt.Write();
  pc::Registers regs;
  machine_.Interrupt(0x05, regs);
  if (run.at) controller_.SendControllerCommand(AtController::EnableKeyboard);
  return Done::Return;
}

// Step 11.
KeyboardHandler::Done KeyboardHandler::StoreKey(Run& run, std::uint8_t character, std::uint8_t code) {
  if (character == None || code == None) return Done::Finish;
  return StoreKeyWord(run, character, code);
}

// The second entry of StoreKey, for the Alt-keypad character, which may be FFh.
KeyboardHandler::Done KeyboardHandler::StoreKeyWord(Run& run, std::uint8_t character, std::uint8_t code) {
  if (Held(CapsLockActive)) character = ApplyCapsLock(character);
  const std::uint16_t tail = machine_.ReadWord(pc::bda::At(Tail));
  const std::uint16_t next = AdvanceBufferPointer(tail);
  if (next == machine_.ReadWord(pc::bda::At(Head))) {
    ErrorBeep(run);
    return Done::Finish;
  }
  machine_.WriteWord(pc::bda::At(tail), static_cast<std::uint16_t>(character | (unsigned{code} << 8U)));
  machine_.WriteWord(pc::bda::At(Tail), next);
  return Done::Finish;
}

std::uint8_t KeyboardHandler::ApplyCapsLock(std::uint8_t c) {
  const auto add = [c](int n) { return static_cast<std::uint8_t>(c + n); };
  if (ShiftHeld()) {
    if (c >= 'A' && c <= 'Z') return add(0x20);
    if (c >= 0x80 && c <= 0x8F) return add(0x20);
    if (c >= 0x90 && c <= 0x9F) return add(0x50);
    return c;
  }
  if (c >= 'a' && c <= 'z') return add(-0x20);
  if (c >= 0xA0 && c <= 0xAF) return add(-0x20);
  if (c >= 0xE0 && c <= 0xEF) return add(-0x50);
  return c;
}

// The ROM's year digits, read on every call: the 1981 BIOS knows only the fixed buffer.
bool KeyboardHandler::FirstBios() {
  return machine_.ReadByte(pc::rom::BiosYear) == '8' && machine_.ReadByte(pc::rom::BiosYear + 1) == '1';
}

std::uint16_t KeyboardHandler::AdvanceBufferPointer(std::uint16_t offset) {
  auto next = static_cast<std::uint16_t>(offset + 2);
  if (FirstBios()) return next == FixedBufferEnd ? FixedBufferStart : next;
  if (next == machine_.ReadWord(pc::bda::At(BufferEnd))) next = machine_.ReadWord(pc::bda::At(BufferStart));
  return next;
}

void KeyboardHandler::ErrorBeep(const Run& run) {
  const Beep& beep = run.at ? AtBeep : XtBeep;
  const std::uint8_t saved = machine_.In(0x61);
  const auto quiet = static_cast<std::uint8_t>(saved & ~0x03U);
  for (int cycle = 0; cycle < beep.cycles; ++cycle) {
    machine_.Out(0x61, quiet);
    machine_.Delay(beep.firstDelay);
    machine_.Out(0x61, static_cast<std::uint8_t>(quiet | 0x02U));
    machine_.Delay(beep.secondDelay);
  }
  machine_.Out(0x61, saved);
}

}  // namespace cyrkbd
