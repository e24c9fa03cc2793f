#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

// INT 16h over the keyboard buffer of the BIOS data area: 00h read a key word
// (waits), 01h key status (ZF clear and AX the word when one waits), 02h shift
// flags, and on the PCjr 05h with its typematic answer in AL.
void InstallKeyboardService(Machine& machine);

namespace keyboard_function {
inline constexpr std::uint8_t ReadKey = 0x00;
inline constexpr std::uint8_t KeyStatus = 0x01;
inline constexpr std::uint8_t ShiftStatus = 0x02;
inline constexpr std::uint8_t Typematic = 0x05;  // the PCjr's typematic rate and delay
}  // namespace keyboard_function

}  // namespace pc
