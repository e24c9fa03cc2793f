#pragma once

#include <cstdint>

namespace runtime {

// Run-time error numbers besides the DOS errors of open and create.
inline constexpr std::uint8_t ErrorDiskRead = 100;
inline constexpr std::uint8_t ErrorDiskWrite = 101;
inline constexpr std::uint8_t ErrorFileNotOpen = 103;
inline constexpr std::uint8_t ErrorInvalidNumber = 106;
inline constexpr std::uint8_t ErrorDivisionByZero = 200;
inline constexpr std::uint8_t ErrorFloatingOverflow = 205;

}  // namespace runtime
