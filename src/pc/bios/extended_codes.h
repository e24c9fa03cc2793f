#pragma once
// The extended codes of the keyboard buffer: the high byte of a key word whose
// character is 00h, given by the keys and chords that type no character. Alt with
// a letter, F1 to F10 alone, the keypad's cursor and editing keys and Shift-Tab
// give their own make codes; the codes beyond, in code order, are these (a run of
// codes by its first).

#include <cstdint>

namespace pc::extended {

inline constexpr std::uint8_t ShiftF1 = 0x54,  // to 5Dh: Shift with F1 to F10
    CtrlF1 = 0x5E,                             // to 67h: Ctrl with F1 to F10
    AltF1 = 0x68,                              // to 71h: Alt with F1 to F10
    CtrlPrtSc = 0x72, CtrlLeft = 0x73, CtrlRight = 0x74, CtrlEnd = 0x75, CtrlPgDn = 0x76, CtrlHome = 0x77,
                              AltDigit1 = 0x78,  // to 83h: Alt with the top row, 1 to =
    CtrlPgUp = 0x84;

}  // namespace pc::extended
