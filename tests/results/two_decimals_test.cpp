#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "results/two_decimals.h"
#include "vizora/scoring/profile.h"
#include "vizora/scoring/test_key.h"

namespace {

using vizora::SixByteReal;

SixByteReal R(int v) { return SixByteReal::FromInteger(static_cast<std::int16_t>(v)); }

SixByteReal FromParts(int exponent, std::uint64_t fraction, bool negative) {
  return SixByteReal::FromBytes({static_cast<std::uint8_t>(exponent), static_cast<std::uint8_t>(fraction),
                                 static_cast<std::uint8_t>(fraction >> 8U), static_cast<std::uint8_t>(fraction >> 16U),
                                 static_cast<std::uint8_t>(fraction >> 24U),
                                 static_cast<std::uint8_t>(((fraction >> 32U) & 0x7FU) | (negative ? 0x80U : 0U))});
}

// The export's printing and the program's, side by side; the real's bytes name a case that differs.
void ExpectSamePrinting(SixByteReal value) {
  const SixByteReal::Bytes bytes = value.ToBytes();
  ASSERT_EQ(results::TwoDecimals(value).View(), value.Fixed2(0).View())
      << std::hex << int{bytes[0]} << " " << int{bytes[1]} << " " << int{bytes[2]} << " " << int{bytes[3]} << " "
      << int{bytes[4]} << " " << int{bytes[5]};
}

TEST(TwoDecimals, PrintsEveryRatioAndDeviationAsTheProgramDoes) {
  // Each factor's sums from its weight to five times it: the ratio, and the
  // deviation with either sign, as a component takes it.
  for (int f = 1; f <= vizora::FactorCount; ++f) {
    int weight = 0;
    for (int n = 1; n <= vizora::PortraitCount; ++n)
      if (f == vizora::TotalFactor || vizora::PortraitFactor[n] == f) weight += vizora::PortraitWeight[n];
    for (int sum = weight; sum <= vizora::RatingCount * weight; ++sum) {
      const SixByteReal ratio = R(sum) / R(vizora::RatingCount * weight);
      const SixByteReal deviation = ratio - vizora::FactorNorms[f];
      ExpectSamePrinting(ratio);
      ExpectSamePrinting(deviation);
      ExpectSamePrinting(deviation.Negated());
    }
  }
}

TEST(TwoDecimals, PrintsTheSidesAndBalancesOfRandomTestingsAsTheProgramDoes) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 20000; ++trial) {
    vizora::AnswerRecord record{};
    for (auto& rating : record) rating = static_cast<std::uint8_t>(1 + random() % 5);
    vizora::Profile profile{};
    vizora::ComputeProfile(record, profile);
    for (int v = 1; v <= vizora::ScaleCount; ++v)
      for (const SixByteReal value : {profile.PositiveSide[v], profile.NegativeSide[v], profile.Balance[v]})
        ExpectSamePrinting(value);
  }
}

TEST(TwoDecimals, PrintsRealsOfEveryExponentAsTheProgramDoes) {
  std::mt19937_64 random(17);
  for (int exponent = 1; exponent <= 255; ++exponent)
    for (int i = 0; i < 300; ++i) {
      // Random significands, and ones of a few leading bits (exact binary
      // fractions, which the chopped scaling can push below a half).
      const std::uint64_t r = random();
      const unsigned keptBits = 1 + static_cast<unsigned>(r % 39);
      ExpectSamePrinting(FromParts(exponent, r >> 24U, (r & 1U) != 0));
      ExpectSamePrinting(FromParts(exponent, (r >> 24U) & ~((std::uint64_t{1} << (39 - keptBits)) - 1), (r & 2U) != 0));
    }
  // Reals at and beside whole thousandths, where the printing's own digits decide.
  for (int thousandths = -3000; thousandths <= 3000; ++thousandths) {
    const SixByteReal near = R(thousandths) / R(1000);
    if (near.IsZero()) continue;
    const SixByteReal::Bytes bytes = near.ToBytes();
    for (int step = -3; step <= 3; ++step) {
      const std::uint64_t significand = near.Significand() + static_cast<std::uint64_t>(step);
      ExpectSamePrinting(FromParts(bytes[0], significand & 0x7F'FFFF'FFFFULL, near.IsNegative()));
    }
  }
  ExpectSamePrinting(SixByteReal{});
}

}  // namespace
