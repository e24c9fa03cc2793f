#pragma once

#include <cstdint>

namespace runtime {

// The run time's upper-casing: a to z become A to Z, every other code stays.
constexpr std::uint8_t UpCase(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - ('a' - 'A')) : c;
}

}  // namespace runtime
