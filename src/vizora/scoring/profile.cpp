#include "vizora/scoring/profile.h"

#include <algorithm>

namespace vizora {

namespace {

SixByteReal Real(int value) { return SixByteReal::FromInteger(static_cast<std::int16_t>(value)); }

}  // namespace

void ComputeProfile(const AnswerRecord& answers, Profile& profile) {
  PerFactor<std::int16_t> factorMaximum{};
  PerFactor<std::int16_t> factorSum{};

  // Steps 1 and 2: the maxima, the weighted sums and the rating counts, in integers.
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

  // Steps 3 and 4: ratios and their deviations from the norms.
  for (int i = 1; i <= FactorCount; ++i) profile.Ratios[i] = Real(factorSum[i]) / Real(factorMaximum[i]);
  for (int i = 1; i <= FactorCount; ++i) profile.Deviations[i] = profile.Ratios[i] - FactorNorms[i];

  // Step 5: the components, sides, balances and levels of the scales.
  const SixByteReal zero;
  for (int v = 1; v <= ScaleCount; ++v) {
    profile.PositiveSide[v] = zero;
    profile.NegativeSide[v] = zero;
    for (int k = 1; k <= ComponentCount; ++k) {
      SixByteReal& positive = profile.PositiveComponents[v][k];
      SixByteReal& negative = profile.NegativeComponents[v][k];
      positive = zero;
      negative = zero;
      const auto contribution = [&](int f) {
        return (Real(ScaleMembers[v][k][f]) * profile.Deviations[f]) * Real(ComponentSigns[v][k]);
      };
      for (int f = 1; f <= FactorCount; ++f)
        if (const SixByteReal x = contribution(f); x > positive) positive = x;
      profile.PositiveSide[v] = positive + profile.PositiveSide[v];
      for (int f = 1; f <= FactorCount; ++f)
        if (const SixByteReal x = contribution(f); x < negative) negative = x;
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
