#pragma once

#include <array>

#include "runtime/console.h"
#include "runtime/short_string.h"
#include "vizora/scoring/profile.h"

namespace vizora {

inline constexpr int ScoreTableLineCount = 19;
using ScoreTableLine = runtime::ShortString<80>;
using ScoreTableText = std::array<ScoreTableLine, ScoreTableLineCount>;

// The 19 lines of the score table: every field of the profile in fixed columns.
ScoreTableText ScoreTableLines(const Profile& profile);

// The table on the text screen: text mode 3, brown, from the top left corner.
void PrintScoreTable(runtime::Console& screen, const Profile& profile);

}  // namespace vizora
