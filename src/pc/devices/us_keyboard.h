/*
 * Gives the characters of a key by direct indexing, with the make code less one as the row number.
 * That works only while the rows stay in unbroken scan code order, so each row repeats its own
 * code and a compile-time check compares it with the row's position.
 */
#pragma once
// The US keyboard's characters, one row per key from Esc to Space: what the key
// types alone and with Shift; NUL where it types nothing.

#include <array>
#include <cstdint>

#include "pc/devices/scan_codes.h"

namespace pc {

// One key's row; the code is there for the order check, as a lookup already knows it.
struct UsKey {
  std::uint8_t scan;
  char unshifted, shifted;
};

// Codes start at 1, so the code of Space, 39h, is also the row count, 57. Leaving out a row would
// still compile as an initializer, with a zeroed row at the end, but the order check would then
// fail.
inline constexpr std::array<UsKey, scan::Space> UsKeyboard = {{
    {scan::Esc, '\x1B', '\x1B'},
    {scan::Digit1, '1', '!'},
    {scan::Digit2, '2', '@'},
    {scan::Digit3, '3', '#'},
    {scan::Digit4, '4', '$'},
    {scan::Digit5, '5', '%'},
    {scan::Digit6, '6', '^'},
    {scan::Digit7, '7', '&'},
    {scan::Digit8, '8', '*'},
    {scan::Digit9, '9', '('},
    {scan::Digit0, '0', ')'},
    {scan::Minus, '-', '_'},
    {scan::Equals, '=', '+'},
    {scan::Backspace, '\x08', '\x08'},
    {scan::Tab, '\t', '\0'},
    {scan::Q, 'q', 'Q'},
    {scan::W, 'w', 'W'},
    {scan::E, 'e', 'E'},
    {scan::R, 'r', 'R'},
    {scan::T, 't', 'T'},
    {scan::Y, 'y', 'Y'},
    {scan::U, 'u', 'U'},
    {scan::I, 'i', 'I'},
    {scan::O, 'o', 'O'},
    {scan::P, 'p', 'P'},
    {scan::LeftBracket, '[', '{'},
    {scan::RightBracket, ']', '}'},
    {scan::Enter, '\r', '\r'},
    {scan::Ctrl, '\0', '\0'},
    {scan::A, 'a', 'A'},
    {scan::S, 's', 'S'},
    {scan::D, 'd', 'D'},
    {scan::F, 'f', 'F'},
    {scan::G, 'g', 'G'},
    {scan::H, 'h', 'H'},
    {scan::J, 'j', 'J'},
    {scan::K, 'k', 'K'},
    {scan::L, 'l', 'L'},
    {scan::Semicolon, ';', ':'},
    {scan::Quote, '\'', '"'},
    {scan::Grave, '`', '~'},
    {scan::LeftShift, '\0', '\0'},
    {scan::Backslash, '\\', '|'},
    {scan::Z, 'z', 'Z'},
    {scan::X, 'x', 'X'},
    {scan::C, 'c', 'C'},
    {scan::V, 'v', 'V'},
    {scan::B, 'b', 'B'},
    {scan::N, 'n', 'N'},
    {scan::M, 'm', 'M'},
    {scan::Comma, ',', '<'},
    {scan::Period, '.', '>'},
    {scan::Slash, '/', '?'},
    {scan::RightShift, '\0', '\0'},
    {scan::PrtSc, '*', '\0'},
    {scan::Alt, '\0', '\0'},
    {scan::Space, ' ', ' '},
}};

// The row of a key from Esc to Space.
constexpr const UsKey& UsKeyOf(std::uint8_t scan) { return UsKeyboard[scan - 1U]; }

// Row i must hold code i + 1: Q, 10h, belongs at index 15.
constexpr bool RowsInScanOrder() {
  for (std::size_t i = 0; i < UsKeyboard.size(); ++i)
    if (UsKeyboard[i].scan != i + 1) return false;
  return true;
}
// Stops the build when a row is missing, repeated or out of place, before a lookup could return
// the wrong key.
static_assert(RowsInScanOrder());

}  // namespace pc
