/*
 * Handles the keyboard interrupt: takes one scan code from the port, turns it into a character and
 * code pair and puts that in the BIOS key buffer. Run reads and acknowledges the byte, Handle
 * separates shift and toggle keys from ordinary ones, and HandlePress passes ordinary presses on
 * by the shift state, with Alt ahead of Ctrl. Keys that give something end in Store. What must
 * last from one interrupt to the next, such as shift flags, held keys, the Alt number and the
 * buffer, lives in the BIOS data area, where programs can see and change it.
 */
#include "pc/keyboard_interrupt.h"

#include <array>
#include <string_view>

#include "pc/bios.h"
#include "pc/bios_data_area.h"
#include "pc/pic.h"
#include "pc/rom.h"
#include "pc/system_board.h"

namespace pc {

namespace {

// Characters of scan codes 01h..39h; NUL where the key gives no character.
using namespace std::string_view_literals;
// Indexed by scan code minus one: 1Eh is entry 29, "a". The sv suffix keeps the embedded NULs, and
// the split after \x1B stops the escape from taking in the digits that follow.
constexpr std::string_view UsLower =
    "\x1B" "1234567890-=\x08\t" "qwertyuiop[]\r\0" "asdfghjkl;'`\0\\" "zxcvbnm,./\0*\0 "sv;
constexpr std::string_view UsUpper =
    "\x1B" "!@#$%^&*()_+\x08\0" "QWERTYUIOP{}\r\0" "ASDFGHJKL:\"~\0|" "ZXCVBNM<>?\0\0\0 "sv;
// One character too few or too many would shift every key after it.
static_assert(UsLower.size() == 0x39 && UsUpper.size() == 0x39);

// Keypad 47h..53h.
constexpr std::string_view KeypadDigits = "789-456+1230.";
// Indexed by scan code minus 47h, so 4Bh gives 73h; 0 means the key stores nothing.
constexpr std::array<std::uint8_t, 13> CtrlKeypadCodes = {0x77, 0, 0x84, 0, 0x73, 0, 0x74, 0, 0x75, 0, 0x76, 0, 0};
// The position of a scan code in this list is its digit.
constexpr std::array<std::uint8_t, 10> AltKeypadDigitScans = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

constexpr std::uint8_t F1 = 0x3B, F10 = 0x44, KeypadFirst = 0x47, Del = 0x53;

struct ShiftKey {
  std::uint8_t scan;
  std::uint8_t flag;
  bool toggle;
};
constexpr std::array<ShiftKey, 8> ShiftKeys = {{
    {0x52, bda::shift::Insert, true}, {0x3A, bda::shift::CapsLock, true},
    {0x45, bda::shift::NumLock, true}, {0x46, bda::shift::ScrollLock, true},
    {0x38, bda::shift::Alt, false}, {0x1D, bda::shift::Ctrl, false},
    {0x2A, bda::shift::LeftShift, false}, {0x36, bda::shift::RightShift, false},
}};

class KeyboardInterrupt {
 public:
  explicit KeyboardInterrupt(Machine& machine) : machine_(machine), memory_(machine.AddressSpace()) {}

  void Run() {
    // The byte must be read before the acknowledge, which lets the keyboard latch the next one.
    const std::uint8_t code = machine_.In(0x60);
    if (!machine_.Settings().IsAtClass()) {
      const std::uint8_t board = machine_.In(SystemBoard::Port);
      machine_.Out(SystemBoard::Port, static_cast<std::uint8_t>(board | SystemBoard::KeyboardAcknowledge));
      machine_.Out(SystemBoard::Port, board);
    }
    // Bit 7 marks a release: 9Eh is key 1Eh let go. FFh is not treated as a key, but the interrupt
    // is still ended.
    if (code != 0xFF) Handle(static_cast<std::uint8_t>(code & 0x7FU), (code & 0x80U) != 0);
    EndOfInterrupt();
  }

 private:
  std::uint8_t Flags() const { return memory_.Byte(bda::At(bda::ShiftFlags)); }
  bool Has(std::uint8_t flag) const { return (Flags() & flag) != 0; }
  bool Shifted() const { return Has(bda::shift::LeftShift | bda::shift::RightShift); }
  // Shift reverses Num Lock: either one alone gives digits, both together give the cursor keys.
  bool NumericKeypad() const { return Has(bda::shift::NumLock) != Shifted(); }

  // Sent at most once per interrupt, so a path that needs it early can call this and the call in
  // Run then does nothing.
  void EndOfInterrupt() {
    if (!endOfInterruptSent_) machine_.Out(Pic::CommandPort, Pic::EndOfInterrupt);
    endOfInterruptSent_ = true;
  }

  void Handle(std::uint8_t key, bool release) {
    for (const ShiftKey& shift : ShiftKeys) {
      if (shift.scan != key) continue;
      if (shift.toggle && HandleToggle(shift, release)) return;
      if (!shift.toggle) {
        HandleShift(shift, release);
        return;
      }
      break;  // Ins on the numeric keypad, or a toggle key under Ctrl: an ordinary key
    }
    if (!release) HandlePress(key);
  }

  void HandleShift(const ShiftKey& shift, bool release) {
    std::uint8_t flags = Flags();
    flags = static_cast<std::uint8_t>(release ? flags & ~shift.flag : flags | shift.flag);
    memory_.SetByte(bda::At(bda::ShiftFlags), flags);
    // Letting go of Alt stores the number typed on the keypad as a character with scan code 0.
    // Zero means none was typed.
    if (release && shift.flag == bda::shift::Alt) {
      const std::uint8_t value = memory_.Byte(bda::At(bda::AltKeypad));
      memory_.SetByte(bda::At(bda::AltKeypad), 0);
      if (value != 0) Store(value, 0);
    }
  }

  // False when the key is to be handled as an ordinary key instead.
  bool HandleToggle(const ShiftKey& shift, bool release) {
    // A key held down repeats its press; the held bit makes the toggle flip once until the release
    // clears it.
    const std::uint8_t held = memory_.Byte(bda::At(bda::KeyHeldFlags));
    if (release) {
      memory_.SetByte(bda::At(bda::KeyHeldFlags), static_cast<std::uint8_t>(held & ~shift.flag));
      return true;
    }
    // Ctrl with Scroll Lock must get through to HandleCtrl as Break, and Ins with Alt or on a
    // numeric keypad is the digit 0.
    if (Has(bda::shift::Ctrl) || (shift.scan == 0x52 && (Has(bda::shift::Alt) || NumericKeypad()))) return false;
    if ((held & shift.flag) != 0) return true;
    memory_.SetByte(bda::At(bda::KeyHeldFlags), static_cast<std::uint8_t>(held | shift.flag));
    memory_.SetByte(bda::At(bda::ShiftFlags), static_cast<std::uint8_t>(Flags() ^ shift.flag));
    if (shift.scan == 0x52) Store(0, 0x52);
    return true;
  }

  void HandlePress(std::uint8_t key) {
    // Keeps the table lookups in range: Del minus 47h is 12, the last keypad entry.
    if (key == 0 || key > Del) return;
    if (Has(bda::shift::Alt)) HandleAlt(key);
    else if (Has(bda::shift::Ctrl)) HandleCtrl(key);
    else HandlePlain(key);
  }

  void HandleAlt(std::uint8_t key) {
    if (Has(bda::shift::Ctrl) && key == Del) {
      // 1234h is the BIOS's mark for a warm start.
      memory_.SetWord(bda::At(bda::ResetFlag), 0x1234);
      machine_.JumpFar(rom::ResetEntry);
    }
    for (std::uint8_t digit = 0; digit < AltKeypadDigitScans.size(); ++digit) {
      if (AltKeypadDigitScans[digit] == key) {
        const std::uint8_t value = memory_.Byte(bda::At(bda::AltKeypad));
        // Digits build a decimal number in one byte: 6 then 5 gives 65, and 300 wraps to 44.
        // Another key pressed under Alt clears it.
        memory_.SetByte(bda::At(bda::AltKeypad), static_cast<std::uint8_t>(value * 10 + digit));
        return;
      }
    }
    memory_.SetByte(bda::At(bda::AltKeypad), 0);
    // Apart from the space, these store character 0 with a code: key 02h gives 78h, F1 gives 68h
    // and a letter its own scan code.
    if (key == 0x39) Store(' ', key);
    else if (key >= 0x02 && key <= 0x0D) Store(0, static_cast<std::uint8_t>(key + 0x76));
    else if (key >= F1 && key <= F10) Store(0, static_cast<std::uint8_t>(key - F1 + 0x68));
    else if (key < UsLower.size() + 1 && IsLetter(UsLower[key - 1U])) Store(0, key);
  }

  void HandleCtrl(std::uint8_t key) {
    if (key == 0x46) {
      Break();
      return;
    }
    if (key == 0x37) Store(0, 0x72);
    else if (key >= F1 && key <= F10) Store(0, static_cast<std::uint8_t>(key - F1 + 0x5E));
    else if (key >= KeypadFirst) {
      if (const std::uint8_t code = CtrlKeypadCodes[key - KeypadFirst]; code != 0) Store(0, code);
    } else if (key <= UsLower.size()) {
      const char c = UsLower[key - 1U];
      // Control characters: "c" becomes 3, and "[" (5Bh) becomes 1Bh.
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
    if (key >= KeypadFirst) {
      const auto index = static_cast<std::size_t>(key - KeypadFirst);
      // The keypad's minus and plus give their characters whatever Num Lock says; the middle key,
      // 4Ch, gives nothing when the keypad is not numeric.
      if (NumericKeypad() || key == 0x4A || key == 0x4E) Store(static_cast<std::uint8_t>(KeypadDigits[index]), key);
      else if (key != 0x4C) Store(0, key);
    } else if (key >= F1) {
      // Shifted function keys run from 54h for F1 to 5Dh for F10.
      Store(0, Shifted() ? static_cast<std::uint8_t>(key - F1 + 0x54) : key);
    } else if (key == 0x37 && Shifted()) {
      // Ended before interrupt 5, so that further keyboard interrupts can be taken while its
      // routine runs.
      EndOfInterrupt();
      Registers regs;
      machine_.Interrupt(0x05, regs);
    } else if (key == 0x0F && Shifted()) {
      Store(0, key);
    } else {
      const char lower = UsLower[key - 1U];
      // Caps Lock reverses Shift for letters only, so with both "a" stays lower case, while "1"
      // follows Shift alone.
      const bool upper = IsLetter(lower) ? Shifted() != Has(bda::shift::CapsLock) : Shifted();
      const char c = upper ? UsUpper[key - 1U] : lower;
      if (c != '\0' || key == 0x39) Store(static_cast<std::uint8_t>(c), key);
    }
  }

  void Break() {
    // Equal head and tail mean an empty buffer, so keys typed before the break are dropped. The
    // zero word is stored after the handler returns and is then the first entry a reader finds,
    // unless the handler added keys.
    const std::uint16_t start = memory_.Word(bda::At(bda::BufferStart));
    memory_.SetWord(bda::At(bda::BufferHead), start);
    memory_.SetWord(bda::At(bda::BufferTail), start);
    memory_.SetByte(bda::At(bda::BreakFlag), 0x80);
    Registers regs;
    machine_.Interrupt(0x1B, regs);
    Store(0, 0);
  }

  // The buffer is a ring that keeps one slot free, since a tail that caught up with the head would
  // look empty. The character is the low byte: "a" with code 1Eh is stored as 1E61h. The tail
  // moves only after the word is in place.
  void Store(std::uint8_t character, std::uint8_t code) {
    const std::uint16_t tail = memory_.Word(bda::At(bda::BufferTail));
    const std::uint16_t next = NextBufferOffset(memory_, tail);
    if (next == memory_.Word(bda::At(bda::BufferHead))) return;  // full: the key is lost
    memory_.SetWord(bda::At(tail), static_cast<std::uint16_t>(character | (code << 8U)));
    memory_.SetWord(bda::At(bda::BufferTail), next);
  }

  static bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

  Machine& machine_;
  Memory& memory_;
  bool endOfInterruptSent_ = false;
};

}  // namespace

void InstallKeyboardInterrupt(Machine& machine) {
  // Each interrupt gets a new object, so its end-of-interrupt mark starts out false.
  machine.Bind(rom::KeyboardInterruptEntry, [&machine](Registers&) { KeyboardInterrupt{machine}.Run(); });
  machine.SetVector(0x09, rom::KeyboardInterruptEntry);
}

}  // namespace pc
