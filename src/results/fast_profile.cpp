#include "results/fast_profile.h"

#include <algorithm>
#include <array>

namespace results {

namespace {

using vizora::AnswerRecord;
using vizora::ComponentCount;
using vizora::ComponentSigns;
using vizora::FactorCount;
using vizora::FactorNorms;
using vizora::PerComponent;
using vizora::PerFactor;
using vizora::PerScale;
using vizora::PortraitCount;
using vizora::PortraitFactor;
using vizora::PortraitWeight;
using vizora::Profile;
using vizora::RatingCount;
using vizora::ScaleCount;
using vizora::ScaleMembers;
using vizora::SixByteReal;
using vizora::TotalFactor;

constexpr SixByteReal Real(int value) { return SixByteReal::FromInteger(static_cast<std::int16_t>(value)); }

// A member is 0 or 1 and a sign +1 or -1, so (member * deviation) * sign is
// exact: the deviation, its negation or zero.
static_assert([] {
  for (int v = 1; v <= ScaleCount; ++v)
    for (int k = 1; k <= ComponentCount; ++k) {
      if (ComponentSigns[v][k] != 1 && ComponentSigns[v][k] != -1) return false;
      for (int f = 1; f <= FactorCount; ++f)
        if (ScaleMembers[v][k][f] != 0 && ScaleMembers[v][k][f] != 1) return false;
    }
  return true;
}());

// Each portrait's weight in each factor's sum: its own factor's and the total's,
// 0 in the others.
constexpr auto WeightInFactor = [] {
  PerFactor<runtime::IndexedArray<std::int16_t, 1, PortraitCount>> weight{};
  for (int n = 1; n <= PortraitCount; ++n) {
    weight[PortraitFactor[n]][n] = static_cast<std::int16_t>(weight[PortraitFactor[n]][n] + PortraitWeight[n]);
    weight[TotalFactor][n] = static_cast<std::int16_t>(weight[TotalFactor][n] + PortraitWeight[n]);
  }
  return weight;
}();

// Each factor's weight: the sum of its portraits' weights.
constexpr auto FactorWeight = [] {
  PerFactor<int> weight{};
  for (int f = 1; f <= FactorCount; ++f)
    for (int n = 1; n <= PortraitCount; ++n) weight[f] += WeightInFactor[f][n];
  return weight;
}();

// Each factor's greatest weighted sum, every one of its portraits rated 5, as a real.
constexpr auto FactorMaximum = [] {
  PerFactor<SixByteReal> reals{};
  for (int f = 1; f <= FactorCount; ++f) reals[f] = Real(RatingCount * FactorWeight[f]);
  return reals;
}();

struct RatioAndDeviation {
  SixByteReal ratio;
  SixByteReal deviation;
};

constexpr RatioAndDeviation FromSum(int f, int sum) {
  const SixByteReal ratio = Real(sum) / FactorMaximum[f];
  return {ratio, ratio - FactorNorms[f]};
}

// Every factor's sums when each of its portraits is rated 1 to 5, from weight
// to five times the weight, one row after another.
constexpr auto SumRowStart = [] {
  PerFactor<int> start{};
  for (int f = 2; f <= FactorCount; ++f) start[f] = start[f - 1] + (RatingCount - 1) * FactorWeight[f - 1] + 1;
  return start;
}();
constexpr int SumRowsLength = SumRowStart[FactorCount] + (RatingCount - 1) * FactorWeight[FactorCount] + 1;

// The ratio and deviation of each of those sums, worked out once, so that a
// testing of ratings 1 to 5 looks its own up.
constexpr auto BySum = [] {
  std::array<RatioAndDeviation, SumRowsLength> reals{};
  for (int f = 1; f <= FactorCount; ++f)
    for (int sum = FactorWeight[f]; sum <= RatingCount * FactorWeight[f]; ++sum)
      reals[static_cast<std::size_t>(SumRowStart[f] + sum - FactorWeight[f])] = FromSum(f, sum);
  return reals;
}();

// Each component's factors, in order, the rest of its row 0.
constexpr auto ComponentFactors = [] {
  PerScale<PerComponent<std::array<int, FactorCount>>> factors{};
  for (int v = 1; v <= ScaleCount; ++v)
    for (int k = 1; k <= ComponentCount; ++k) {
      std::size_t count = 0;
      for (int f = 1; f <= FactorCount; ++f)
        if (ScaleMembers[v][k][f] != 0) factors[v][k][count++] = f;
    }
  return factors;
}();

}  // namespace

void ComputeFastProfile(const AnswerRecord& answers, Profile& profile) {
  // The weighted sums and the rating counts of each factor, in integers. A sum
  // wraps as the 16-bit one it is, however it is added up.
  PerFactor<std::int16_t> factorSum{};
  for (int f = 1; f <= FactorCount; ++f) {
    int sum = 0;
    for (int n = 1; n <= PortraitCount; ++n) sum += WeightInFactor[f][n] * answers[n];
    factorSum[f] = static_cast<std::int16_t>(sum);
  }
  for (int rating = 1; rating <= RatingCount; ++rating) {
    // In bytes, as 48 portraits allow, so that many are compared at a time.
    const auto value = static_cast<std::uint8_t>(rating);
    std::uint8_t count = 0;
    for (const std::uint8_t answer : answers) count = static_cast<std::uint8_t>(count + (answer == value ? 1 : 0));
    profile.RatingCounts[rating] = count;
  }

  // Each factor's ratio of sum to maximum, and its deviation from the norm.
  for (int f = 1; f <= FactorCount; ++f) {
    const int sum = factorSum[f];
    const RatioAndDeviation reals = sum >= FactorWeight[f] && sum <= RatingCount * FactorWeight[f]
                                        ? BySum[static_cast<std::size_t>(SumRowStart[f] + sum - FactorWeight[f])]
                                        : FromSum(f, sum);
    profile.Ratios[f] = reals.ratio;
    profile.Deviations[f] = reals.deviation;
  }

  // The scales: their components, sides, balances and levels.
  const SixByteReal zero;
  for (int v = 1; v <= ScaleCount; ++v) {
    profile.PositiveSide[v] = zero;
    profile.NegativeSide[v] = zero;
    for (int k = 1; k <= ComponentCount; ++k) {
      SixByteReal positive = zero;
      SixByteReal negative = zero;
      // The component's candidates are (member * deviation) * sign: zero for a
      // factor outside it, which neither search can pass over, and the signed
      // deviation of each of its factors.
      for (const int f : ComponentFactors[v][k]) {
        if (f == 0) break;
        const SixByteReal candidate =
            ComponentSigns[v][k] > 0 ? profile.Deviations[f] : profile.Deviations[f].Negated();
        positive = std::max(positive, candidate);
        negative = std::min(negative, candidate);
      }
      profile.PositiveSide[v] = positive + profile.PositiveSide[v];
      profile.NegativeSide[v] = profile.NegativeSide[v] - negative;
      profile.PositiveComponents[v][k] = positive;
      profile.NegativeComponents[v][k] = negative;
    }
    profile.Balance[v] = profile.PositiveSide[v] - profile.NegativeSide[v];
    const std::int32_t t = (profile.Balance[v].Abs() * Real(20)).Trunc();
    std::int16_t level = static_cast<std::int16_t>(std::min<std::int32_t>(2, t));
    if (profile.Balance[v] < zero) level = static_cast<std::int16_t>(-level);
    profile.Levels[v] = level;
  }
}

}  // namespace results
