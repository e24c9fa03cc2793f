#include "vizora/scoring/profile.h"

#include <algorithm>

namespace vizora {

namespace {

constexpr SixByteReal Real(int value) { return SixByteReal::FromInteger(static_cast<std::int16_t>(value)); }

// The member and sign tables as reals, converted once.
constexpr auto MemberReals = [] {
  PerScale<PerComponent<PerFactor<SixByteReal>>> reals{};
  for (int v = 1; v <= ScaleCount; ++v)
    for (int k = 1; k <= ComponentCount; ++k)
      for (int f = 1; f <= FactorCount; ++f) reals[v][k][f] = Real(ScaleMembers[v][k][f]);
  return reals;
}();
constexpr auto SignReals = [] {
  PerScale<PerComponent<SixByteReal>> reals{};
  for (int v = 1; v <= ScaleCount; ++v)
    for (int k = 1; k <= ComponentCount; ++k) reals[v][k] = Real(ComponentSigns[v][k]);
  return reals;
}();

}  // namespace

void ComputeProfile(const AnswerRecord& answers, Profile& profile) {
  PerFactor<std::int16_t> factorMaximum{};
  PerFactor<std::int16_t> factorSum{};

  // The maxima, the weighted sums and the rating counts of each factor, in integers.
  profile.RatingCounts = {};
  for (int n = 1; n <= PortraitCount; ++n) {
    const int factor = PortraitFactor[n];
    const int weight = PortraitWeight[n];
    factorMaximum[factor] = static_cast<std::int16_t>(factorMaximum[factor] + 5 * weight);
    factorMaximum[TotalFactor] = static_cast<std::int16_t>(factorMaximum[TotalFactor] + 5 * weight);
  }
  for (int n = 1; n <= PortraitCount; ++n) {
    const int rating = answers[n];
    const int factor = PortraitFactor[n];
    const int weighted = PortraitWeight[n] * rating;
    factorSum[factor] = static_cast<std::int16_t>(factorSum[factor] + weighted);
    factorSum[TotalFactor] = static_cast<std::int16_t>(factorSum[TotalFactor] + weighted);
    if (rating >= 1 && rating <= RatingCount) ++profile.RatingCounts[rating];
  }

  // Each factor's ratio of sum to maximum, and its deviation from the norm.
  for (int i = 1; i <= FactorCount; ++i) profile.Ratios[i] = Real(factorSum[i]) / Real(factorMaximum[i]);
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
      for (int f = 1; f <= FactorCount; ++f) x[f] = (MemberReals[v][k][f] * profile.Deviations[f]) * SignReals[v][k];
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
