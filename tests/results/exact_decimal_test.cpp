#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "results/exact_decimal.h"
#include "results/padded_text.h"
#include "support/schoolbook_decimal.h"
#include "vizora/scoring/six_byte_real.h"
#include "vizora/scoring/test_key.h"

namespace {

// The exact decimal of a real as a string, written into room for the longest.
std::string Exact(vizora::SixByteReal value) {
  results::PaddedBuffer<results::ExactDecimalSpareRoom> chars(results::ExactDecimalMostChars);
  return std::string(chars.View(0, results::WriteExactDecimal(chars.Place(0), value)).View());
}

TEST(ExactDecimal, WritesEveryDigitOfTheBinaryValue) {
  using vizora::SixByteReal;
  EXPECT_EQ(Exact(SixByteReal{}), "0");
  EXPECT_EQ(Exact(SixByteReal::FromInteger(-380)), "-380");
  EXPECT_EQ(Exact(SixByteReal::FromInteger(1) / SixByteReal::FromInteger(4)), "0.25");
  EXPECT_EQ(Exact(vizora::FactorNorms[7]).substr(0, 17), "0.449999999999818");
  // The largest real, and the smallest of the widest significand that has one.
  EXPECT_EQ(Exact(SixByteReal::FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})),
            "170141183460314489226776631181521715200");
  EXPECT_EQ(
      Exact(SixByteReal::FromBytes({0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})),
      "-0.00000000000000000000000000000000000037615819226278988866710389086841262823417758848657966168214709977575"
      "439502651616428645364731409017622354440391063690185546875");
  EXPECT_THROW(Exact(SixByteReal::FromBytes({0x06, 0, 0, 0, 0, 0})), std::domain_error);
}

// Every exponent the conversion takes, where its 128-bit steps give way to its
// 64-bit ones and at both ends, with significands of many bit patterns.
TEST(ExactDecimal, AgreesWithSchoolbookArithmetic) {
  using vizora::SixByteReal;
  for (int exponent = 7; exponent <= 255; ++exponent)
    for (const std::uint64_t fraction : {0x00'0000'0000ULL, 0x7F'FFFF'FFFFULL, 0x25'A5A5'A5A5ULL, 0x00'0000'0001ULL,
                                         0x40'0000'0000ULL, 0x1B'3C5D'7E9FULL, 0x00'0800'0000ULL})
      for (const bool negative : {false, true}) {
        const SixByteReal::Bytes bytes = {static_cast<std::uint8_t>(exponent),
                                          static_cast<std::uint8_t>(fraction),
                                          static_cast<std::uint8_t>(fraction >> 8),
                                          static_cast<std::uint8_t>(fraction >> 16),
                                          static_cast<std::uint8_t>(fraction >> 24),
                                          static_cast<std::uint8_t>((fraction >> 32) | (negative ? 0x80 : 0))};
        const SixByteReal value = SixByteReal::FromBytes(bytes);
        const int power = exponent - SixByteReal::Bias - (SixByteReal::SignificandBits - 1);
        ASSERT_EQ(Exact(value), testing_support::SchoolbookDecimal(value.Significand(), power, negative))
            << "exponent " << exponent << ", fraction " << std::hex << fraction;
      }
}

}  // namespace
