#pragma once
// The INT 21h functions the machine's DOS serves, by their number in AH.

#include <cstdint>

namespace pc::dos_function {

inline constexpr std::uint8_t PrintString = 0x09;
inline constexpr std::uint8_t SetVector = 0x25;
inline constexpr std::uint8_t KeepResident = 0x31;
inline constexpr std::uint8_t GetVector = 0x35;
inline constexpr std::uint8_t Exit = 0x4C;

}  // namespace pc::dos_function
