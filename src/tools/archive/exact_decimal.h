#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vizora/scoring/six_byte_real.h"

namespace tools {

// The exact decimal value of a six-byte real, every digit of its binary fraction,
// worked out in 128-bit integers into a buffer of its own. Every real of
// magnitude 2^-122 and above (exponent byte 7 and above) has one; a smaller one
// throws std::domain_error.
class ExactDecimal {
 public:
  // A sign, 39 integer digits (2^127), a point and up to 161 fraction digits.
  static constexpr std::size_t MostChars = 1 + 39 + 1 + 161;

  ExactDecimal() = default;  // no text yet
  explicit ExactDecimal(vizora::SixByteReal value);
  std::string_view View() const { return {chars_.data(), size_}; }

 private:
  void Put(char c) { chars_[size_++] = c; }
  // The count lowest decimal digits of value (count at most 19), leading zeros kept.
  void PutDigits(std::uint64_t value, int count);

  static constexpr std::size_t SpareRoom = 7;  // for a last store of eight digits of which one is kept

  std::array<char, MostChars + SpareRoom> chars_;  // the first size_ are the text
  std::size_t size_ = 0;
};

}  // namespace tools
