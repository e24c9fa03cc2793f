#pragma once

#include "vizora/scoring/answer_record.h"
#include "vizora/scoring/profile.h"

namespace results {

// The program's ComputeProfile, bit for bit, at the export's pace: each factor's
// ratio and deviation looked up by its weighted sum in a table worked out once
// for the sums that ratings 1 to 5 give (worked out afresh for any other sum),
// and each component searched over its member factors only.
void ComputeFastProfile(const vizora::AnswerRecord& answers, vizora::Profile& profile);

}  // namespace results
