#include "vizora/scoring/profile.h"

#include <algorithm>

namespace vizora {

namespace {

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

// Each factor's greatest weighted sum, every one of its portraits rated 5, as a real.
constexpr auto FactorMaximum = [] {
  PerFactor<std::int16_t> maximum{};
  for (int n = 1; n <= PortraitCount; ++n) {
    maximum[PortraitFactor[n]] = static_cast<std::int16_t>(maximum[PortraitFactor[n]] + 5 * PortraitWeight[n]);
    maximum[TotalFactor] = static_cast<std::int16_t>(maximum[TotalFactor] + 5 * PortraitWeight[n]);
  }
  PerFactor<SixByteReal> reals{};
  for (int f = 1; f <= FactorCount; ++f) reals[f] = Real(maximum[f]);
  return reals;
}();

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

}  // namespace

void ComputeProfile(const AnswerRecord& answers, Profile& profile) {
  // The weighted sums and the rating counts of each factor, in integers. A sum
  // wraps as the 16-bit one it is, however it is added up.
  PerFactor<std::int16_t> factorSum{};
  for (int f = 1; f <= FactorCount; ++f) {
    int sum = 0;
    for (int n = 1; n <= PortraitCount; ++n) sum += WeightInFactor[f][n] * answers[n];
    factorSum[f] = static_cast<std::int16_t>(sum);
  }
  for (int rating = 1; rating <= RatingCount; ++rating) {
    int count = 0;
    for (int n = 1; n <= PortraitCount; ++n) count += answers[n] == rating ? 1 : 0;
    profile.RatingCounts[rating] = static_cast<std::int16_t>(count);
  }

  // Each factor's ratio of sum to maximum, and its deviation from the norm.
  for (int i = 1; i <= FactorCount; ++i) profile.Ratios[i] = Real(factorSum[i]) / FactorMaximum[i];
  for (int i = 1; i <= FactorCount; ++i) profile.Deviations[i] = profile.Ratios[i] - FactorNorms[i];

  // The scales: their components, sides, balances and levels.
  const SixByteReal zero;
  for (int v = 1; v <= ScaleCount; ++v) {
    profile.PositiveSide[v] = zero;
    profile.NegativeSide[v] = zero;
    for (int k = 1; k <= ComponentCount; ++k) {
      SixByteReal& positive = profile.PositiveComponents[v][k];
      SixByteReal& negative = profile.NegativeComponents[v][k];
      positive = zero;
      negative = zero;
      // x = (member * deviation) * sign, the same in both searches
      PerFactor<SixByteReal> x;
      for (int f = 1; f <= FactorCount; ++f) {
        const SixByteReal deviation = profile.Deviations[f];
        x[f] = ScaleMembers[v][k][f] == 0 ? zero : ComponentSigns[v][k] > 0 ? deviation : deviation.Negated();
      }
      for (const SixByteReal& candidate : x)
        if (candidate > positive) positive = candidate;
      profile.PositiveSide[v] = positive + profile.PositiveSide[v];
      for (const SixByteReal& candidate : x)
        if (candidate < negative) negative = candidate;
      profile.NegativeSide[v] = profile.NegativeSide[v] - negative;
    }
    profile.Balance[v] = profile.PositiveSide[v] - profile.NegativeSide[v];
    const std::int32_t t = (profile.Balance[v].Abs() * Real(20)).Trunc();
    std::int16_t level = static_cast<std::int16_t>(std::min<std::int32_t>(2, t));
    if (profile.Balance[v] < zero) level = static_cast<std::int16_t>(-level);
    profile.Levels[v] = level;
  }
}

}  // namespace vizora
