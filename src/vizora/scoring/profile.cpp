#include "vizora/scoring/profile.h"

#include <algorithm>

namespace vizora {

namespace {

SixByteReal Real(int value) { return SixByteReal::FromInteger(static_cast<std::int16_t>(value)); }

// A 16-bit sum, wrapping as the program's integers wrap.
void Add(std::int16_t& sum, int amount) { sum = static_cast<std::int16_t>(sum + amount); }

}  // namespace

void ComputeProfile(const AnswerRecord& answers, Profile& profile) {
  // The greatest weighted sum of each factor and of the total: every portrait rated 5.
  PerFactor<std::int16_t> factorMaximum{};
  for (int r = 1; r <= RatingCount; ++r) profile.RatingCounts[r] = 0;
  for (int n = 1; n <= PortraitCount; ++n) {
    Add(factorMaximum[PortraitFactor[n]], RatingCount * PortraitWeight[n]);
    Add(factorMaximum[TotalFactor], RatingCount * PortraitWeight[n]);
  }

  // The weighted sums of the ratings, and how often each rating was given.
  PerFactor<std::int16_t> factorSum{};
  for (int n = 1; n <= PortraitCount; ++n) {
    const int r = answers[n];
    Add(factorSum[PortraitFactor[n]], PortraitWeight[n] * r);
    Add(factorSum[TotalFactor], PortraitWeight[n] * r);
    if (r >= 1 && r <= RatingCount) ++profile.RatingCounts[r];
  }

  // Each factor's sum as a ratio of its maximum, and that ratio's deviation from the norm.
  for (int i = 1; i <= FactorCount; ++i) {
    profile.Ratios[i] = Real(factorSum[i]) / Real(factorMaximum[i]);
    profile.Deviations[i] = profile.Ratios[i] - FactorNorms[i];
  }

  // The scales: each component's largest and smallest signed deviation, the sides
  // they add up to, the balance between them and its level.
  const SixByteReal zero;
  for (int v = 1; v <= ScaleCount; ++v) {
    profile.PositiveSide[v] = zero;
    profile.NegativeSide[v] = zero;
    for (int k = 1; k <= ComponentCount; ++k) {
      // A factor's deviation with the component's sign, 0 for a factor outside it.
      const auto signedDeviation = [&](int f) {
        return (Real(ScaleMembers[v][k][f]) * profile.Deviations[f]) * Real(ComponentSigns[v][k]);
      };
      SixByteReal& positive = profile.PositiveComponents[v][k];
      SixByteReal& negative = profile.NegativeComponents[v][k];
      positive = zero;
      negative = zero;
      for (int f = 1; f <= FactorCount; ++f) {
        const SixByteReal x = signedDeviation(f);
        if (x > positive) positive = x;
      }
      profile.PositiveSide[v] = positive + profile.PositiveSide[v];
      for (int f = 1; f <= FactorCount; ++f) {
        const SixByteReal x = signedDeviation(f);
        if (x < negative) negative = x;
      }
      profile.NegativeSide[v] = profile.NegativeSide[v] - negative;
    }
    profile.Balance[v] = profile.PositiveSide[v] - profile.NegativeSide[v];
    const std::int32_t t = (profile.Balance[v].Abs() * Real(20)).Trunc();
    profile.Levels[v] = static_cast<std::int16_t>(std::min<std::int32_t>(2, t));
    if (profile.Balance[v] < zero) profile.Levels[v] = static_cast<std::int16_t>(-profile.Levels[v]);
  }
}

}  // namespace vizora
