/*
 * Lays out a computed profile as lines of fixed-width columns and prints them from the top left of
 * a text screen. ScoreTableLines fills the lines by index, several of them side by side in one
 * loop, and leaves some, such as 2 and 6, unwritten as gaps.
 */
#include "vizora/scoring/score_table.h"

#include <charconv>

#include "vizora/text_colours.h"

namespace vizora {

namespace {

void Append(ScoreTableLine& line, std::string_view text) {
  for (char c : text) line.Append(c);
}

// An integer right-aligned in the width.
void AppendNumber(ScoreTableLine& line, int value, int width) {
  // Twelve characters hold any 32-bit value with its sign, so the conversion cannot run out of
  // room.
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  const auto length = static_cast<int>(end - digits.begin());
  for (int pad = width - length; pad > 0; --pad) line.Append(' ');
  Append(line, std::string_view(digits.data(), static_cast<std::size_t>(length)));
}

void AppendReal(ScoreTableLine& line, SixByteReal value) { Append(line, value.Fixed2(7)); }

}  // namespace

ScoreTableText ScoreTableLines(const Profile& p) {
  ScoreTableText lines;
  // Rating r is counted under the heading r - 3: rating 5 stands under 2.
  for (int i = 1; i <= RatingCount; ++i) AppendNumber(lines[0], i - 3, 5);
  for (int r = 1; r <= RatingCount; ++r) AppendNumber(lines[1], p.RatingCounts[r], 5);
  for (int f = 1; f <= FactorCount; ++f) {
    Append(lines[3], "    ");
    Append(lines[3], FactorLabels[f]);
    AppendReal(lines[4], p.Ratios[f]);
    AppendReal(lines[5], p.Deviations[f]);
  }
  for (int v = 1; v <= ScaleCount; ++v) {
    ScoreTableLine& positive = lines[static_cast<std::size_t>(7 + v - 1)];
    ScoreTableLine& negative = lines[static_cast<std::size_t>(12 + v - 1)];
    positive.Append('F');
    negative.Append('f');
    positive.Append(static_cast<char>('0' + v));
    negative.Append(static_cast<char>('0' + v));
    Append(positive, "   ");
    Append(negative, "   ");
    for (int k = 1; k <= ComponentCount; ++k) {
      AppendReal(positive, p.PositiveComponents[v][k]);
      // Negative components are stored as 0 or less, while NegativeSide already adds up their
      // magnitudes; negated, they match the side printed at the end of the row.
      AppendReal(negative, p.NegativeComponents[v][k].Negated());
    }
    Append(positive, "   ");
    Append(negative, "   ");
    AppendReal(positive, p.PositiveSide[v]);
    AppendReal(negative, p.NegativeSide[v]);

    // Holds no closing zero, so the length is passed on explicitly; the fourth character gives way
    // to the scale's digit.
    char symbol[6];
    LevelSymbols[p.Levels[v]].copy(symbol, 6);
    symbol[3] = static_cast<char>('0' + v);
    Append(lines[17], std::string_view(symbol, 6));
    // Four columns and two blanks equal the symbol's six characters, keeping each level under its
    // own scale.
    AppendNumber(lines[18], p.Levels[v], 4);
    Append(lines[18], "  ");
  }
  return lines;
}

}  // namespace vizora

namespace vizora {

void PrintScoreTable(runtime::Console& screen, const Profile& profile) {
  screen.TextMode();
  screen.TextColor(text_colour::Normal);
  screen.GoToXY(1, 1);
  for (const auto& line : ScoreTableLines(profile)) screen.WriteLine(line);
}

}  // namespace vizora
