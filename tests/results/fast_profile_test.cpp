/*
 * Holds ComputeFastProfile to the same results as ComputeProfile, field by field. Two kinds of
 * records feed one comparison: RecordWithSum builds undamaged ones that reach a chosen weighted
 * sum, and the random test builds mixed and damaged ones. FirstDifference computes both profiles
 * and names the first field that differs, so an empty string means agreement, and a failure shows
 * the field together with the record's ratings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "results/fast_profile.h"
#include "vizora/scoring/profile.h"

namespace {

using vizora::AnswerRecord;
using vizora::Profile;
using vizora::SixByteReal;

// The first field in which the export's profile differs from the program's, or
// nothing when the two agree bit for bit.
std::string FirstDifference(const AnswerRecord& record) {
  Profile fast{}, plain{};
  results::ComputeFastProfile(record, fast);
  vizora::ComputeProfile(record, plain);
  // Indices in a profile count from 1 here, so k = 0 is free to mean a field with a single index:
  // ("Levels", 3) gives Levels[3], while ("PositiveComponents", 3, 2) gives
  // PositiveComponents[3][2].
  const auto at = [](const char* field, int i, int k = 0) {
    std::ostringstream name;
    name << field << "[" << i << "]";
    if (k != 0) name << "[" << k << "]";
    return name.str();
  };
  for (int f = 1; f <= vizora::FactorCount; ++f) {
    if (fast.Ratios[f] != plain.Ratios[f]) return at("Ratios", f);
    if (fast.Deviations[f] != plain.Deviations[f]) return at("Deviations", f);
  }
  for (int v = 1; v <= vizora::ScaleCount; ++v) {
    for (int k = 1; k <= vizora::ComponentCount; ++k) {
      if (fast.PositiveComponents[v][k] != plain.PositiveComponents[v][k]) return at("PositiveComponents", v, k);
      if (fast.NegativeComponents[v][k] != plain.NegativeComponents[v][k]) return at("NegativeComponents", v, k);
    }
    if (fast.PositiveSide[v] != plain.PositiveSide[v]) return at("PositiveSide", v);
    if (fast.NegativeSide[v] != plain.NegativeSide[v]) return at("NegativeSide", v);
    if (fast.Balance[v] != plain.Balance[v]) return at("Balance", v);
    if (fast.Levels[v] != plain.Levels[v]) return at("Levels", v);
  }
  for (int r = 1; r <= vizora::RatingCount; ++r)
    if (fast.RatingCounts[r] != plain.RatingCounts[r]) return at("RatingCounts", r);
  return "";
}

std::string Digits(const AnswerRecord& record) {
  std::string digits;
  for (const std::uint8_t rating : record) digits += std::to_string(rating) + " ";
  return digits;
}

// Ratings 1 to 5 whose weighted sum over the factor's portraits (all of them
// for the total) is the sum given: from all ones, each portrait raised as far
// as the rest of the sum allows, the heaviest first; the other portraits rated
// as the filler says.
AnswerRecord RecordWithSum(int factor, int sum, int filler) {
  AnswerRecord record{};
  // What the portraits still have to contribute. The loop below first counts each portrait of the
  // factor at rating 1, so the sum asked for must be at least their total weight.
  int rest = sum;
  for (int n = 1; n <= vizora::PortraitCount; ++n) {
    const bool inFactor = factor == vizora::TotalFactor || vizora::PortraitFactor[n] == factor;
    record[n] = static_cast<std::uint8_t>(inFactor ? 1 : 1 + (n * filler) % 5);
    if (inFactor) rest -= vizora::PortraitWeight[n];
  }
  for (int weight = 3; weight >= 1; --weight)
    for (int n = 1; n <= vizora::PortraitCount; ++n) {
      const bool inFactor = factor == vizora::TotalFactor || vizora::PortraitFactor[n] == factor;
      if (!inFactor || vizora::PortraitWeight[n] != weight) continue;
      // A rating rises from 1 to at most 5, hence the 4. With 7 left, the first portrait of weight
      // 3 is raised by 2, which leaves 1; that is too little for weights 3 and 2 and goes to a
      // portrait of weight 1.
      const int raise = std::min(4, rest / weight);
      record[n] = static_cast<std::uint8_t>(record[n] + raise);
      rest -= raise * weight;
    }
  EXPECT_EQ(rest, 0) << "factor " << factor << ", sum " << sum;
  return record;
}

TEST(FastProfile, AgreesWithTheProgramOverEverySumOfEveryFactor) {
  for (int f = 1; f <= vizora::FactorCount; ++f) {
    int weight = 0;
    for (int n = 1; n <= vizora::PortraitCount; ++n)
      if (f == vizora::TotalFactor || vizora::PortraitFactor[n] == f) weight += vizora::PortraitWeight[n];
    for (int sum = weight; sum <= vizora::RatingCount * weight; ++sum)
      for (const int filler : {1, 2, 7}) {
        const AnswerRecord record = RecordWithSum(f, sum, filler);
        ASSERT_EQ(FirstDifference(record), "") << "factor " << f << ", sum " << sum << ": " << Digits(record);
      }
  }
}

TEST(FastProfile, AgreesWithTheProgramOnRandomAndDamagedRecords) {
  // A fixed seed and plain remainders give the same records on each platform: the standard lays
  // down this generator's output, but not that of its distributions.
  std::mt19937 random(2024);
  for (int trial = 0; trial < 20000; ++trial) {
    AnswerRecord record{};
    for (auto& rating : record) rating = static_cast<std::uint8_t>(1 + random() % 5);
    // Every fourth record damaged in a few places: by bytes just outside 1..5,
    // or by any byte at all.
    if (trial % 4 == 3)
      for (std::uint32_t place = 0, places = static_cast<std::uint32_t>(random() % 4); place <= places; ++place) {
        // One draw settles a whole damage: its remainder by 48 picks the portrait, bit 8 the kind,
        // the bits from 9 up one of the three outside bytes, and the top eight bits the arbitrary
        // byte. The loop runs one to four times, and two draws may hit the same portrait.
        const auto pick = static_cast<std::uint32_t>(random());
        const std::uint32_t outside = std::array<std::uint32_t, 3>{0, 6, 255}[(pick >> 9U) % 3];
        const std::uint32_t damage = (pick & 0x100U) != 0 ? pick >> 24U : outside;
        record[static_cast<int>(1 + pick % 48)] = static_cast<std::uint8_t>(damage);
      }
    ASSERT_EQ(FirstDifference(record), "") << Digits(record);
  }
  // Records without a single valid rating; EXPECT lets the remaining values run after a
  // difference.
  for (const int every : {0, 6, 9, 255}) {
    AnswerRecord record{};
    for (auto& rating : record) rating = static_cast<std::uint8_t>(every);
    EXPECT_EQ(FirstDifference(record), "") << Digits(record);
  }
}

}  // namespace
