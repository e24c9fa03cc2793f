#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace station {

// The make code of a key of the 83/84-key keyboard by its key-script name
// (case-insensitive).
std::optional<std::uint8_t> ScanCodeOfKey(std::string_view name);

struct TypedCharacter {
  std::uint8_t scan;
  bool shifted;
};

// The key that types a printable ASCII character on the US layout.
std::optional<TypedCharacter> KeyOfCharacter(char c);

inline constexpr std::uint8_t LeftShiftScan = 0x2A;
inline constexpr std::uint8_t BreakBit = 0x80;

}  // namespace station
