#pragma once

#include <cstdint>
#include <optional>

#include "cyrkbd/at_controller.h"
#include "cyrkbd/end_of_interrupt.h"
#include "cyrkbd/layouts.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/shift_keys.h"
#include "pc/machine.h"

namespace cyrkbd {

// The driver's keyboard interrupt handler in place of the BIOS's: shift and
// toggle states, the keyboard buffer, the system keys, Alt-keypad entry, the
// Latin and Cyrillic layouts (Alt-F10) and the processor clock switch
// (Alt, left Shift and keypad plus or minus). All its state but the layout is
// in the BIOS data area.
class KeyboardHandler {
 public:
  explicit KeyboardHandler(pc::Machine& machine) : machine_(machine), controller_(machine) {}

  // One run, entered through vector 09h.
  void KeyboardInterrupt();

  LayoutMode Layout() const { return layoutMode_; }
  void SetLayout(LayoutMode mode) { layoutMode_ = mode; }
  // This copy's Cyrillic tables, which installation adjusts on AT-class machines.
  CharacterTable& CyrillicLowerTable() { return cyrillicLower_; }
  CharacterTable& CyrillicUpperTable() { return cyrillicUpper_; }

  // The beep: cycles of the speaker with countdown loops between them.
  struct Beep {
    int cycles;
    std::uint32_t firstDelay, secondDelay;
  };
  static constexpr Beep AtBeep{130, 206, 229};
  static constexpr Beep XtBeep{128, 72, 72};

 private:
  // One run of the handler: its end of interrupt and its hardware path.
  struct Run {
    explicit Run(pc::Machine& machine) : endOfInterrupt(machine) {}
    EndOfInterrupt endOfInterrupt;
    bool at = false;
  };
  // How a step ends the run: through the common finish (end of interrupt, keyboard
  // enabled), by returning at once, or by handing a toggle key on as an ordinary key.
  enum class Done { Finish, Return, Ordinary };

  Done Handle(Run& run);
  std::uint8_t ReadXtKeyboard();
  std::optional<std::uint8_t> ReadAtKeyboard(Run& run);
  Done SysReqKey(bool release);
  Done ShiftOrToggleRelease(Run& run, const pc::ShiftKey& key);
  Done ShiftOrTogglePress(Run& run, const pc::ShiftKey& key);
  Done OrdinaryKey(Run& run, std::uint8_t key);
  Done AltKey(Run& run, std::uint8_t key);
  Done AltExtendedKey(Run& run, std::uint8_t key);
  Done CtrlKey(Run& run, std::uint8_t key);
  Done Break(Run& run);
  Done PlainKey(Run& run, std::uint8_t key);
  Done KeypadKey(Run& run, std::uint8_t key);
  Done Pause(Run& run);
  Done PrintScreen(Run& run);
  Done StoreKey(Run& run, std::uint8_t character, std::uint8_t code);
  Done StoreKeyWord(Run& run, std::uint8_t character, std::uint8_t code);
  void Finish(Run& run);

  std::uint8_t ApplyCapsLock(std::uint8_t character);
  std::uint16_t AdvanceBufferPointer(std::uint16_t offset);
  bool FirstBios();
  void ErrorBeep(const Run& run);

  std::uint8_t Byte(std::uint16_t offset);
  void SetByte(std::uint16_t offset, std::uint8_t value);
  bool ShiftHeld() { return Held(pc::bda::shift::LeftShift | pc::bda::shift::RightShift); }
  bool Held(std::uint8_t mask) { return (Byte(pc::bda::ShiftFlags) & mask) != 0; }
  // Num Lock and Shift differ: the keypad gives digits.
  bool KeypadGivesDigits() { return Held(pc::bda::shift::NumLock) != ShiftHeld(); }

  pc::Machine& machine_;
  AtController controller_;
  LayoutMode layoutMode_ = LayoutMode::Latin;
  CharacterTable cyrillicLower_ = CyrillicLower;
  CharacterTable cyrillicUpper_ = CyrillicUpper;
};

}  // namespace cyrkbd
