#pragma once

#include <cstdint>

#include "vizora/scoring/answer_record.h"
#include "vizora/scoring/six_byte_real.h"
#include "vizora/scoring/test_key.h"

namespace vizora {

inline constexpr int RatingCount = 5;

// Every score of one testing, overwritten whole by each ComputeProfile.
struct Profile {
  PerScale<SixByteReal> PositiveSide;
  PerScale<SixByteReal> NegativeSide;
  PerScale<SixByteReal> Balance;
  PerScale<std::int16_t> Levels;  // -2..2
  PerFactor<SixByteReal> Ratios;
  PerFactor<SixByteReal> Deviations;
  PerScale<PerComponent<SixByteReal>> PositiveComponents;
  PerScale<PerComponent<SixByteReal>> NegativeComponents;
  runtime::IndexedArray<std::int16_t, 1, RatingCount> RatingCounts;
};

// A rating outside 1..5 (a damaged archive) counts in no slot of RatingCounts and
// enters the weighted sums as it stands.
void ComputeProfile(const AnswerRecord& answers, Profile& profile);

}  // namespace vizora
