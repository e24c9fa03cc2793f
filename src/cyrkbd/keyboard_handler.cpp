#include "cyrkbd/keyboard_handler.h"

#include <algorithm>
#include <optional>

#include "pc/bios/bios_data_area.h"
#include "pc/bios/extended_codes.h"
#include "pc/bios/rom.h"
#include "pc/devices/at_keyboard.h"
#include "pc/devices/cga.h"
#include "pc/devices/scan_codes.h"
#include "pc/devices/system_board.h"
#include "pc/keyboard_handler_steps.h"
#include "pc/vectors.h"

namespace cyrkbd {

namespace {

using namespace pc::bda;
namespace scan = pc::scan;
using pc::AtKeyboard;
using pc::SystemBoard;

// System service 85h tells the SysReq key's press (AL 0) and release (AL 1).
constexpr std::uint16_t SysReqPressed = 0x8500, SysReqReleased = 0x8501;
// What the driver leaves in the reset flag for Ctrl-Alt-Del.
constexpr std::uint16_t DriverResetFlag = 0x55AA;
constexpr std::uint8_t MonochromeMode = 7;

template <typename Table>
std::optional<std::size_t> PositionOf(const Table& table, std::uint8_t value) {
  const auto at = std::find(table.begin(), table.end(), value);
  if (at == table.end()) return std::nullopt;
  return static_cast<std::size_t>(at - table.begin());
}

}  // namespace

std::uint8_t KeyboardHandler::Byte(std::uint16_t offset) { return machine_.ReadByte(At(offset)); }

void KeyboardHandler::SetByte(std::uint16_t offset, std::uint8_t value) { machine_.WriteByte(At(offset), value); }

void KeyboardHandler::KeyboardInterrupt() {
  machine_.Sti();
  Run run(machine_);
  run.at = (Byte(KeyboardStatus) & keyboard_status::AtMarker) != 0;
  if (Handle(run) == Done::Finish) Finish(run);
}

void KeyboardHandler::Finish(Run& run) {
  machine_.Cli();
  run.endOfInterrupt.Write();
  if (run.at) controller_.SendControllerCommand(AtKeyboard::EnableKeyboard);
}

KeyboardHandler::Done KeyboardHandler::Handle(Run& run) {
  const std::optional<std::uint8_t> code = run.at ? ReadAtKeyboard(run) : ReadXtKeyboard();
  if (!code) return Done::Finish;  // the keyboard's answer to a byte the driver sent

  if (*code == pc::Keyboard::Overrun) {
    ErrorBeep(run);
    return Done::Finish;
  }

  const std::uint8_t key = scan::MakeOf(*code);
  const bool release = scan::IsRelease(*code);
  if (key == scan::SysReq) return SysReqKey(release);

  if (const auto shiftKey = pc::ShiftKeyOf(key)) {
    const Done done = release ? ShiftOrToggleRelease(run, *shiftKey) : ShiftOrTogglePress(run, *shiftKey);
    if (done != Done::Ordinary) return done;
  }

  // Releases of all other keys, and every other byte with the release bit, give nothing.
  if (release) return Done::Finish;
  return OrdinaryKey(run, key);
}

// The XT interface holds the byte until 61h bit 7 pulses.
std::uint8_t KeyboardHandler::ReadXtKeyboard() {
  const std::uint8_t code = machine_.In(pc::Keyboard::DataPort);
  pc::AcknowledgeXtKeyboard(machine_);
  return code;
}

// The AT controller is kept from sending more while the byte is read. The
// keyboard's acknowledge and resend answers are noted for the sender, not keys.
std::optional<std::uint8_t> KeyboardHandler::ReadAtKeyboard(Run& run) {
  controller_.SendControllerCommand(AtKeyboard::DisableKeyboard);
  machine_.Cli();
  controller_.WaitForController();
  const std::uint8_t code = machine_.In(AtKeyboard::DataPort);
  machine_.Sti();
  if (code == AtKeyboard::Resend || code == AtKeyboard::Acknowledge) {
    machine_.Cli();
    const std::uint8_t bit =
        code == AtKeyboard::Resend ? keyboard_status::ResendReceived : keyboard_status::AcknowledgeReceived;
    SetByte(KeyboardStatus, static_cast<std::uint8_t>(Byte(KeyboardStatus) | bit));
    return std::nullopt;
  }
  if (controller_.LedBitsFromFlags() != (Byte(KeyboardStatus) & keyboard_status::LedBits))
    controller_.UpdateLeds(run.endOfInterrupt);
  return code;
}

// SysReq: its press, once while held, and its release go to the system service.
KeyboardHandler::Done KeyboardHandler::SysReqKey(bool release) {
  const std::uint8_t heldFlags = Byte(KeyHeldFlags);
  if (!release && (heldFlags & held::SysReq) != 0) return Done::Finish;
  SetByte(KeyHeldFlags, static_cast<std::uint8_t>(release ? heldFlags & ~held::SysReq : heldFlags | held::SysReq));
  machine_.Sti();
  pc::Registers regs;
  regs.ax = release ? SysReqReleased : SysReqPressed;
  machine_.Interrupt(pc::vector::SystemService, regs);
  return Done::Finish;
}

// A shift key's release clears its flag; Alt's release also ends Alt-keypad entry
// with the character entered. A toggle key's release ends its hold.
KeyboardHandler::Done KeyboardHandler::ShiftOrToggleRelease(Run& run, const pc::ShiftKey& key) {
  if (key.Toggle()) {
    SetByte(KeyHeldFlags, static_cast<std::uint8_t>(Byte(KeyHeldFlags) & ~key.held));
    return Done::Finish;
  }
  SetByte(ShiftFlags, static_cast<std::uint8_t>(Byte(ShiftFlags) & ~key.flag));
  if (key.scan != scan::Alt) return Done::Finish;
  const std::uint8_t value = Byte(AltKeypad);
  SetByte(AltKeypad, 0);
  if (value == 0) return Done::Finish;
  return StoreKeyWord(run, value, 0x00);
}

// A shift key's press sets its flag. A toggle key switches its flag once per
// press, unless Ctrl is held or Ins means the keypad's 0 (with Alt, or in the
// keypad's digit state): then it is an ordinary key.
KeyboardHandler::Done KeyboardHandler::ShiftOrTogglePress(Run& run, const pc::ShiftKey& key) {
  if (!key.Toggle()) {
    SetByte(ShiftFlags, static_cast<std::uint8_t>(Byte(ShiftFlags) | key.flag));
    return Done::Finish;
  }
  if (Held(shift::Ctrl)) return Done::Ordinary;
  if (key.scan == scan::Ins) {
    if (Held(shift::Alt)) return Done::Ordinary;
    if (KeypadGivesDigits()) return StoreKey(run, '0', scan::Ins);
  }
  // A held key's repeats change nothing.
  const std::uint8_t heldFlags = Byte(KeyHeldFlags);
  if ((heldFlags & key.held) != 0) return Done::Finish;
  SetByte(KeyHeldFlags, static_cast<std::uint8_t>(heldFlags | key.held));
  SetByte(ShiftFlags, static_cast<std::uint8_t>(Byte(ShiftFlags) ^ key.flag));
  if (run.at && key.Lock()) controller_.UpdateLeds(run.endOfInterrupt);
  if (key.scan == scan::Ins) return StoreKey(run, 0x00, scan::Ins);
  return Done::Finish;
}

// A press of any other key: it ends a pause, or goes by the shift keys held.
KeyboardHandler::Done KeyboardHandler::OrdinaryKey(Run& run, std::uint8_t key) {
  const std::uint8_t heldFlags = Byte(KeyHeldFlags);
  if ((heldFlags & held::Pause) != 0) {
    if (key != scan::NumLock) SetByte(KeyHeldFlags, static_cast<std::uint8_t>(heldFlags & ~held::Pause));
    return Done::Finish;
  }
  if (Held(shift::Alt)) return AltKey(run, key);
  if (Held(shift::Ctrl)) return CtrlKey(run, key);
  return PlainKey(run, key);
}

// Alt held: Ctrl-Alt-Del restarts the machine; Alt, left Shift and keypad plus or
// minus switch the processor clock; Alt-Space is a space; Alt-F10 switches the layout.
KeyboardHandler::Done KeyboardHandler::AltKey(Run& run, std::uint8_t key) {
  if (Held(shift::Ctrl)) {
    if (key == scan::Del) {
      machine_.WriteWord(At(ResetFlag), DriverResetFlag);
      machine_.JumpFar(pc::rom::ResetEntry);
    }
    return AltExtendedKey(run, key);
  }
  if (Held(shift::LeftShift)) {
    if (key == scan::KeypadPlus || key == scan::KeypadMinus) {
      const std::uint8_t board = machine_.In(SystemBoard::Port);
      machine_.Out(SystemBoard::Port,
                   static_cast<std::uint8_t>(key == scan::KeypadPlus ? board | SystemBoard::FastClock
                                                                     : board & ~SystemBoard::FastClock));
    }
    return Done::Finish;
  }
  if (key == scan::Space) return StoreKey(run, ' ', scan::Space);
  if (key == scan::F10) {
    layoutMode_ = layoutMode_ == LayoutMode::Latin ? LayoutMode::Cyrillic : LayoutMode::Latin;
    return Done::Finish;
  }
  return AltExtendedKey(run, key);
}

// Alt with a keypad digit adds it to the Alt-keypad number; with a letter, a
// digit-row key or a function key it gives that key's extended code.
KeyboardHandler::Done KeyboardHandler::AltExtendedKey(Run& run, std::uint8_t key) {
  if (const auto digit = PositionOf(scan::KeypadDigitKeys, key)) {
    SetByte(AltKeypad, static_cast<std::uint8_t>(Byte(AltKeypad) * 10U + *digit));
    return Done::Finish;
  }
  SetByte(AltKeypad, 0);
  if (PositionOf(AltLetterScans, key)) return StoreKey(run, 0x00, key);
  if (key >= scan::Digit1 && key <= scan::Equals)
    return StoreKey(run, 0x00, static_cast<std::uint8_t>(key - scan::Digit1 + pc::extended::AltDigit1));
  if (key >= scan::F1 && key <= scan::F10) return StoreKey(run, 0x00, AltFunctionTable[key]);
  return Done::Finish;  // Ctrl and Alt with Num Lock or Scroll Lock among them
}

// Ctrl held: Break, Pause, Ctrl-PrtSc and the control characters and codes.
KeyboardHandler::Done KeyboardHandler::CtrlKey(Run& run, std::uint8_t key) {
  if (key == scan::ScrollLock) return Break(run);
  if (key == scan::NumLock) return Pause(run);
  if (key == scan::PrtSc) return StoreKey(run, 0x00, pc::extended::CtrlPrtSc);
  if (key >= scan::Esc && key < scan::F1) return StoreKey(run, CtrlTable[key], key);
  if (key >= scan::F1 && key <= scan::KeypadLast) return StoreKey(run, 0x00, CtrlExtendedTable[key]);
  return Done::Finish;  // make codes the keyboard does not have
}

// Ctrl-Break empties the buffer, a buffer that other software moved at its own
// start, and calls the program's Ctrl-Break handler.
KeyboardHandler::Done KeyboardHandler::Break(Run& run) {
  const std::uint16_t start = FirstBios() ? StandardBuffer : machine_.ReadWord(At(BufferStart));
  machine_.WriteWord(At(BufferHead), start);
  machine_.WriteWord(At(BufferTail), start);
  SetByte(BreakFlag, BreakSeen);
  if (run.at) controller_.SendControllerCommand(AtKeyboard::EnableKeyboard);
  pc::Registers regs;
  machine_.Interrupt(pc::vector::CtrlBreak, regs);
  return StoreKey(run, 0x00, 0x00);
}

// Ctrl-NumLock: the machine waits, with interrupts on, for the next key.
KeyboardHandler::Done KeyboardHandler::Pause(Run& run) {
  SetByte(KeyHeldFlags, static_cast<std::uint8_t>(Byte(KeyHeldFlags) | held::Pause));
  if (run.at) controller_.SendControllerCommand(AtKeyboard::EnableKeyboard);
  run.endOfInterrupt.Write();
  if (Byte(VideoMode) != MonochromeMode) machine_.Out(pc::Cga::ModePort, Byte(CgaModeRegister));
  machine_.Sti();
  while ((Byte(KeyHeldFlags) & held::Pause) != 0) machine_.Halt();
  return Done::Return;
}

// No Alt or Ctrl: the keypad by Num Lock and Shift, then Shift's keys, then the
// layout's characters.
KeyboardHandler::Done KeyboardHandler::PlainKey(Run& run, std::uint8_t key) {
  if (key >= scan::KeypadFirst) return KeypadKey(run, key);
  if (key == 0) return Done::Finish;
  const bool cyrillic = layoutMode_ == LayoutMode::Cyrillic;
  if (ShiftHeld()) {
    if (key == scan::Tab) return StoreKey(run, 0x00, scan::Tab);
    if (key == scan::PrtSc) return PrintScreen(run);
    if (key >= scan::F1) return StoreKey(run, 0x00, ShiftFunctionTable[key]);
    return StoreKey(run, cyrillic ? cyrillicUpper_[key] : LatinUpper[key], key);
  }
  if (key >= scan::F1) return StoreKey(run, 0x00, key);
  return StoreKey(run, cyrillic ? cyrillicLower_[key] : LatinLower[key], key);
}

// The keypad: digits when Num Lock and Shift differ, else the cursor keys' codes;
// its minus and plus are always characters.
KeyboardHandler::Done KeyboardHandler::KeypadKey(Run& run, std::uint8_t key) {
  if (key > scan::KeypadLast) return Done::Finish;  // make codes the keyboard does not have
  if (KeypadGivesDigits()) return StoreKey(run, KeypadDigitTable[key], key);
  if (key == scan::KeypadMinus) return StoreKey(run, '-', key);
  if (key == scan::KeypadPlus) return StoreKey(run, '+', key);
  return StoreKey(run, 0x00, KeypadCodeTable[key]);
}

KeyboardHandler::Done KeyboardHandler::PrintScreen(Run& run) {
  if (run.at) controller_.SendControllerCommand(AtKeyboard::EnableKeyboard);
  run.endOfInterrupt.Write();
  pc::Registers regs;
  machine_.Interrupt(pc::vector::PrintScreen, regs);
  if (run.at) controller_.SendControllerCommand(AtKeyboard::EnableKeyboard);
  return Done::Return;
}

// A key word into the buffer, unless the table marks the key as giving none.
KeyboardHandler::Done KeyboardHandler::StoreKey(Run& run, std::uint8_t character, std::uint8_t code) {
  if (character == None || code == None) return Done::Finish;
  return StoreKeyWord(run, character, code);
}

// The second entry of StoreKey, for the Alt-keypad character, which may be FFh.
KeyboardHandler::Done KeyboardHandler::StoreKeyWord(Run& run, std::uint8_t character, std::uint8_t code) {
  if (Held(shift::CapsLock)) character = ApplyCapsLock(character);
  const std::uint16_t tail = machine_.ReadWord(At(BufferTail));
  const std::uint16_t next = AdvanceBufferPointer(tail);
  if (next == machine_.ReadWord(At(BufferHead))) {
    ErrorBeep(run);
    return Done::Finish;
  }
  machine_.WriteWord(At(tail), static_cast<std::uint16_t>(character | (unsigned{code} << 8U)));
  machine_.WriteWord(At(BufferTail), next);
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
  if (FirstBios()) return next == pc::bda::StandardBufferEnd ? pc::bda::StandardBuffer : next;
  if (next == machine_.ReadWord(At(BufferEnd))) next = machine_.ReadWord(At(BufferStart));
  return next;
}

void KeyboardHandler::ErrorBeep(const Run& run) {
  const Beep& beep = run.at ? AtBeep : XtBeep;
  const std::uint8_t saved = machine_.In(SystemBoard::Port);
  const auto quiet = static_cast<std::uint8_t>(saved & ~SystemBoard::Speaker);
  for (int cycle = 0; cycle < beep.cycles; ++cycle) {
    machine_.Out(SystemBoard::Port, quiet);
    machine_.Delay(beep.firstDelay);
    machine_.Out(SystemBoard::Port, static_cast<std::uint8_t>(quiet | SystemBoard::SpeakerData));
    machine_.Delay(beep.secondDelay);
  }
  machine_.Out(SystemBoard::Port, saved);
}

}  // namespace cyrkbd
