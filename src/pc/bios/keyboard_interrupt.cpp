/*
 * Turns each scan code from the keyboard port into changes of the shift flags or into key words in
 * the BIOS buffer. Run reads one code and passes it to Handle, which tries the shift and toggle
 * keys first and sends other presses on by Alt, Ctrl or neither. What must last between interrupts
 * stands in the BIOS data area, because a new KeyboardInterrupt is made for each one. Store is the
 * one way into the buffer, where the keyboard service picks the words up.
 */
#include "pc/bios/keyboard_interrupt.h"

#include <array>
#include <string_view>

#include "pc/bios/bios.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/extended_codes.h"
#include "pc/bios/rom.h"
#include "pc/bios/shift_keys.h"
#include "pc/devices/scan_codes.h"
#include "pc/devices/us_keyboard.h"
#include "pc/keyboard_handler_steps.h"
#include "pc/vectors.h"

namespace pc {

namespace {

// Keypad 47h..53h.
constexpr std::string_view KeypadDigits = "789-456+1230.";
// Indexed by make code less 47h; 0 marks a key that gives nothing under Ctrl. Ctrl with keypad 4
// (4Bh) is index 4, CtrlLeft.
constexpr std::array<std::uint8_t, 13> CtrlKeypadCodes = {
    extended::CtrlHome, 0, extended::CtrlPgUp,  0,     // 7 8 9 -
    extended::CtrlLeft, 0, extended::CtrlRight, 0,     // 4 5 6 +
    extended::CtrlEnd,  0, extended::CtrlPgDn,  0, 0,  // 1 2 3 0 .
};

class KeyboardInterrupt {
 public:
  explicit KeyboardInterrupt(Machine& machine) : machine_(machine), memory_(machine.AddressSpace()) {}

  void Run() {
    // The code is read before the acknowledgement, which on an XT clears the latched code.
    const std::uint8_t code = machine_.In(Keyboard::DataPort);
    if (!machine_.Settings().IsAtClass()) AcknowledgeXtKeyboard(machine_);
    // An overrun code names no key, so it is dropped, but the interrupt must still be ended or no
    // further key would arrive.
    if (code != Keyboard::Overrun) Handle(scan::MakeOf(code), scan::IsRelease(code));
    EndOfInterrupt();
  }

 private:
  std::uint8_t Flags() const { return memory_.Byte(bda::At(bda::ShiftFlags)); }
  // True when at least one of the given bits is set, which is how Shifted asks for either Shift
  // key.
  bool Has(std::uint8_t flag) const { return (Flags() & flag) != 0; }
  bool Shifted() const { return Has(bda::shift::LeftShift | bda::shift::RightShift); }
  // Shift reverses Num Lock: digits come with exactly one of the two in force.
  bool NumericKeypad() const { return Has(bda::shift::NumLock) != Shifted(); }

  // Sends the end of interrupt once per run, since Shift-PrtSc sends it early and Run asks for it
  // again at the end.
  void EndOfInterrupt() {
    if (!endOfInterruptSent_) pc::EndOfInterrupt(machine_);
    endOfInterruptSent_ = true;
  }

  void Handle(std::uint8_t key, bool release) {
    if (const auto shift = ShiftKeyOf(key)) {
      if (!shift->Toggle()) {
        HandleShift(*shift, release);
        return;
      }
      if (HandleToggle(*shift, release)) return;
      // Ins on the numeric keypad, or a toggle key under Ctrl: an ordinary key
    }
    if (!release) HandlePress(key);
  }

  void HandleShift(const ShiftKey& shift, bool release) {
    std::uint8_t flags = Flags();
    flags = static_cast<std::uint8_t>(release ? flags & ~shift.flag : flags | shift.flag);
    memory_.SetByte(bda::At(bda::ShiftFlags), flags);
    // Letting go of Alt types the number gathered by HandleAlt, with scan code 0: Alt with 6, 5
    // stores 0041h. A value of 0 means that nothing was entered, and the field is cleared for the
    // next entry.
    if (release && shift.scan == scan::Alt) {
      const std::uint8_t value = memory_.Byte(bda::At(bda::AltKeypad));
      memory_.SetByte(bda::At(bda::AltKeypad), 0);
      if (value != 0) Store(value, 0);
    }
  }

  // False when the key is to be handled as an ordinary key instead.
  bool HandleToggle(const ShiftKey& shift, bool release) {
    const std::uint8_t held = memory_.Byte(bda::At(bda::KeyHeldFlags));
    if (release) {
      memory_.SetByte(bda::At(bda::KeyHeldFlags), static_cast<std::uint8_t>(held & ~shift.held));
      return true;
    }
    // These cases come before the held test, so the key goes on to HandlePress: Ctrl-Scroll Lock
    // becomes a break, Alt-Ins the digit 0 of an Alt entry, and Ins on the numeric keypad a plain
    // '0'.
    if (Has(bda::shift::Ctrl) || (shift.scan == scan::Ins && (Has(bda::shift::Alt) || NumericKeypad()))) return false;
    // A key held down repeats its make code; the held bit keeps the repeats from switching the
    // state back and forth.
    if ((held & shift.held) != 0) return true;
    memory_.SetByte(bda::At(bda::KeyHeldFlags), static_cast<std::uint8_t>(held | shift.held));
    memory_.SetByte(bda::At(bda::ShiftFlags), static_cast<std::uint8_t>(Flags() ^ shift.flag));
    if (shift.scan == scan::Ins) Store(0, scan::Ins);
    return true;
  }

  void HandlePress(std::uint8_t key) {
    // This bound also keeps the keypad tables, which end at 53h, from being indexed past their
    // last entry.
    if (key == 0 || key > scan::KeypadLast) return;
    // Alt wins over Ctrl when both are down, so Ctrl-Alt-Del is looked for in HandleAlt.
    if (Has(bda::shift::Alt)) HandleAlt(key);
    else if (Has(bda::shift::Ctrl)) HandleCtrl(key);
    else HandlePlain(key);
  }

  void HandleAlt(std::uint8_t key) {
    // The flag is set before the jump so that the reset finds it.
    if (Has(bda::shift::Ctrl) && key == scan::Del) {
      memory_.SetWord(bda::At(bda::ResetFlag), bda::WarmBoot);
      machine_.JumpFar(rom::ResetEntry);
    }
    for (std::uint8_t digit = 0; digit < scan::KeypadDigitKeys.size(); ++digit) {
      if (scan::KeypadDigitKeys[digit] == key) {
        const std::uint8_t value = memory_.Byte(bda::At(bda::AltKeypad));
        // The byte keeps the sum modulo 256: 3, 0, 0 gives 3, 30, then 300 - 256 = 44.
        memory_.SetByte(bda::At(bda::AltKeypad), static_cast<std::uint8_t>(value * 10 + digit));
        return;
      }
    }
    // A key that is not a keypad digit abandons the number entered so far.
    memory_.SetByte(bda::At(bda::AltKeypad), 0);
    // Letters store character 0 with their own make code, while the top row and function keys are
    // moved to their Alt range: Alt-3 (04h) gives 04h - 02h + 78h = 7Ah.
    if (key == scan::Space) Store(' ', key);
    else if (key >= scan::Digit1 && key <= scan::Equals)
      Store(0, static_cast<std::uint8_t>(key - scan::Digit1 + extended::AltDigit1));
    else if (key >= scan::F1 && key <= scan::F10) Store(0, static_cast<std::uint8_t>(key - scan::F1 + extended::AltF1));
    else if (key <= scan::Space && IsLetter(UsKeyOf(key).unshifted)) Store(0, key);
  }

  void HandleCtrl(std::uint8_t key) {
    if (key == scan::ScrollLock) {
      Break();
      return;
    }
    // PrtSc is tested first because its make code also lies below that of Space and would
    // otherwise be looked up in the US table.
    if (key == scan::PrtSc) Store(0, extended::CtrlPrtSc);
    else if (key >= scan::F1 && key <= scan::F10)
      Store(0, static_cast<std::uint8_t>(key - scan::F1 + extended::CtrlF1));
    else if (key >= scan::KeypadFirst) {
      if (const std::uint8_t code = CtrlKeypadCodes[key - scan::KeypadFirst]; code != 0) Store(0, code);
    } else if (key <= scan::Space) {
      const char c = UsKeyOf(key).unshifted;
      // Letters become 01h to 1Ah: Ctrl-C stores character 03h with make code 2Eh, the word 2E03h.
      // The brackets and backslash lose 40h, so '[' (5Bh) gives 1Bh.
      if (IsLetter(c)) Store(static_cast<std::uint8_t>(c - 'a' + 1), key);
      else if (c == '[' || c == '\\' || c == ']') Store(static_cast<std::uint8_t>(c - 0x40), key);
      else if (c == '6') Store(0x1E, key);
      else if (c == '-') Store(0x1F, key);
      else if (c == '2') Store(0, key);
      else if (c == '\x08') Store(0x7F, key);
      else if (c == '\r') Store('\n', key);
      else if (c == '\x1B') Store(0x1B, key);
    }
  }

  void HandlePlain(std::uint8_t key) {
    if (key >= scan::KeypadFirst) {
      const auto index = static_cast<std::size_t>(key - scan::KeypadFirst);
      // Minus and plus type their character in both keypad states; the 5 gives nothing when the
      // keypad is not numeric.
      if (NumericKeypad() || key == scan::KeypadMinus || key == scan::KeypadPlus)
        Store(static_cast<std::uint8_t>(KeypadDigits[index]), key);
      else if (key != scan::Keypad5) Store(0, key);
    } else if (key >= scan::F1) {
      // Num Lock and Scroll Lock lie between F10 and the keypad but do not get here: HandleToggle
      // keeps them unless Ctrl is down.
      Store(0, Shifted() ? static_cast<std::uint8_t>(key - scan::F1 + extended::ShiftF1) : key);
    } else if (key == scan::PrtSc && Shifted()) {
      // Printing can take long and lets interrupts in, so the keyboard interrupt is ended first.
      EndOfInterrupt();
      Registers regs;
      machine_.Interrupt(vector::PrintScreen, regs);
    } else if (key == scan::Tab && Shifted()) {
      Store(0, key);
    } else if (key <= scan::Space) {
      const UsKey& row = UsKeyOf(key);
      // Caps Lock reverses Shift for letters only: with both in force 'a' stays lower case, while
      // '1' still becomes '!'.
      const bool upper = IsLetter(row.unshifted) ? Shifted() != Has(bda::shift::CapsLock) : Shifted();
      const char c = upper ? row.shifted : row.unshifted;
      if (c != '\0') Store(static_cast<std::uint8_t>(c), key);
    }
  }

  // Empties the buffer and sets the break flag before INT 1Bh, so a program's handler sees both
  // done. The zero word is stored after the handler returns.
  void Break() {
    const std::uint16_t start = memory_.Word(bda::At(bda::BufferStart));
    memory_.SetWord(bda::At(bda::BufferHead), start);
    memory_.SetWord(bda::At(bda::BufferTail), start);
    memory_.SetByte(bda::At(bda::BreakFlag), bda::BreakSeen);
    Registers regs;
    machine_.Interrupt(vector::CtrlBreak, regs);
    Store(0, 0);
  }

  void Store(std::uint8_t character, std::uint8_t code) {
    const std::uint16_t tail = memory_.Word(bda::At(bda::BufferTail));
    const std::uint16_t next = NextBufferOffset(memory_, tail);
    // One slot stays empty, as head equal to tail already means an empty buffer; 16 slots hold 15
    // keys.
    if (next == memory_.Word(bda::At(bda::BufferHead))) return;  // full: the key is lost
    // The word goes in before the tail moves, so a reader that sees the new tail finds the key
    // there. 'a' (61h, make code 1Eh) is stored as 1E61h.
    memory_.SetWord(bda::At(tail), static_cast<std::uint16_t>(character | (code << 8U)));
    machine_.WriteWord(bda::At(bda::BufferTail), next);  // the host hears every store there
  }

  static bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

  Machine& machine_;
  Memory& memory_;
  bool endOfInterruptSent_ = false;
};

}  // namespace

void InstallKeyboardInterrupt(Machine& machine) {
  machine.Bind(rom::KeyboardInterruptEntry, [&machine](Registers&) { KeyboardInterrupt{machine}.Run(); });
  machine.SetVector(vector::KeyboardInterrupt, rom::KeyboardInterruptEntry);
}

}  // namespace pc
