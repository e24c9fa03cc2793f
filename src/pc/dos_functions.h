#pragma once
// The INT 21h functions the machine's DOS serves (AH), and the AX of a call.

#include <cstdint>

namespace pc::dos_function {

inline constexpr std::uint8_t PrintString = 0x09;
inline constexpr std::uint8_t SetVector = 0x25;
inline constexpr std::uint8_t KeepResident = 0x31;
inline constexpr std::uint8_t GetVector = 0x35;
inline constexpr std::uint8_t Exit = 0x4C;

// AX for a call: the function in AH, its byte argument (a vector, a return code) in AL.
constexpr std::uint16_t Ax(std::uint8_t function, std::uint8_t al = 0) {
  return static_cast<std::uint16_t>((unsigned{function} << 8U) | al);
}

}  // namespace pc::dos_function
