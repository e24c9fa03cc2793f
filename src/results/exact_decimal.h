#pragma once

#include <cstddef>

#include "results/padded_text.h"
#include "vizora/scoring/six_byte_real.h"

namespace results {

// The exact decimal value of a six-byte real, every digit of its binary
// fraction, worked out in 128-bit and 64-bit integers. Every real of magnitude
// 2^-122 and above (exponent byte 7 and above) has one; a smaller one throws
// std::domain_error.

// A sign, 39 integer digits (2^127), a point and up to 161 fraction digits.
inline constexpr std::size_t ExactDecimalMostChars = 1 + 39 + 1 + 161;
// Room written past the text, for a last store of sixteen digits of which one is kept.
inline constexpr std::size_t ExactDecimalSpareRoom = 15;

// The text written at the place, which has room for the most characters; its
// length.
std::size_t WriteExactDecimal(PaddedPlace<ExactDecimalSpareRoom> to, vizora::SixByteReal value);

}  // namespace results
