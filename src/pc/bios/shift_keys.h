#pragma once
// The shift keys (held: Alt, Ctrl, the Shifts) and the toggle keys (pressed once to
// switch: Ins and the three locks), with their bits in the BIOS data area.

#include <array>
#include <cstdint>

#include "pc/bios/bios_data_area.h"
#include "pc/devices/scan_codes.h"

namespace pc {

struct ShiftKey {
  std::uint8_t scan;
  std::uint8_t flag;  // its bit of ShiftFlags
  std::uint8_t held;  // a toggle key's bit of KeyHeldFlags; 0 for a shift key

  constexpr bool Toggle() const { return held != 0; }
  // Caps Lock, Num Lock and Scroll Lock, whose lights show their state.
  constexpr bool Lock() const {
    return (flag & (bda::shift::CapsLock | bda::shift::NumLock | bda::shift::ScrollLock)) != 0;
  }
};

inline constexpr std::array<ShiftKey, 8> ShiftKeys = {{
    {scan::Ins, bda::shift::Insert, bda::held::Insert},
    {scan::CapsLock, bda::shift::CapsLock, bda::held::CapsLock},
    {scan::NumLock, bda::shift::NumLock, bda::held::NumLock},
    {scan::ScrollLock, bda::shift::ScrollLock, bda::held::ScrollLock},
    {scan::Alt, bda::shift::Alt, 0},
    {scan::Ctrl, bda::shift::Ctrl, 0},
    {scan::LeftShift, bda::shift::LeftShift, 0},
    {scan::RightShift, bda::shift::RightShift, 0},
}};

// The shift or toggle key of a make code, or null.
constexpr const ShiftKey* ShiftKeyOf(std::uint8_t make) {
  for (const ShiftKey& key : ShiftKeys)
    if (key.scan == make) return &key;
  return nullptr;
}

}  // namespace pc
