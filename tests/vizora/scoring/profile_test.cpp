/*
 * Runs answer records of 48 ratings through ComputeProfile and on to the printed score table, and
 * checks the key's weights and memberships separately. Two builders make the records, and two
 * helpers reduce a computed profile to its four levels or to its printed lines. Portraits, factors
 * and levels are numbered from 1, so slot 0 is skipped when results are read. The expected levels
 * and texts depend on the chopped arithmetic of SixByteReal, so a change in its rounding can alter
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vizora/scoring/profile.h"
#include "vizora/scoring/score_table.h"

namespace {

using vizora::AnswerRecord;
using vizora::Profile;

// A record written as 48 digits, blanks allowed, portrait 1 first.
AnswerRecord Record(std::string_view digits) {
  AnswerRecord record{};
  // Ends one past the last portrait written, so a full record leaves 49.
  int n = 1;
  for (char c : digits)
    if (c != ' ') record[n++] = static_cast<std::uint8_t>(c - '0');
  EXPECT_EQ(n, 49);
  return record;
}

// Fills slot 0 too, which Record leaves at zero.
AnswerRecord AllRatings(int rating) {
  AnswerRecord record{};
  for (auto& r : record) r = static_cast<std::uint8_t>(rating);
  return record;
}

std::vector<int> Levels(const AnswerRecord& record) {
  Profile profile;
  vizora::ComputeProfile(record, profile);
  return {profile.Levels[1], profile.Levels[2], profile.Levels[3], profile.Levels[4]};
}

std::vector<std::string> Lines(const AnswerRecord& record) {
  Profile profile;
  vizora::ComputeProfile(record, profile);
  std::vector<std::string> lines;
  // Copies each line into its own string, so the result outlives the table it was read from.
  for (const auto& line : vizora::ScoreTableLines(profile)) lines.emplace_back(line.View());
  return lines;
}

TEST(TestKey, EveryFactorHasSixPortraitsAndTheWeightsSumTo76) {
  // Nine slots let factors 1 to 8 index directly; the comparisons below start at begin() + 1 to
  // pass over slot 0.
  std::vector<int> count(9), weight(9);
  for (int n = 1; n <= 48; ++n) {
    ++count[vizora::PortraitFactor[n]];
    weight[vizora::PortraitFactor[n]] += vizora::PortraitWeight[n];
  }
  EXPECT_EQ(std::vector<int>(count.begin() + 1, count.end()), std::vector<int>(8, 6));
  EXPECT_EQ(std::vector<int>(weight.begin() + 1, weight.end()), (std::vector<int>{10, 7, 8, 7, 9, 11, 13, 11}));
  EXPECT_EQ(vizora::ScaleMembers[2][2][9], 1);  // the total belongs to F2 component 2 and F3 component 3
  EXPECT_EQ(vizora::ScaleMembers[3][3][9], 1);
  EXPECT_EQ(vizora::ScaleMembers[4][1][8], 1);
  EXPECT_EQ(vizora::ComponentSigns[3][2], +1);
}

TEST(ComputeProfile, GivesTheLevelsWhereTheChoppingDecides) {
  // With every rating 3, the table test below shows F3 at 0.16 against f3 at 0.13 and level 0,
  // while F1 at 0.08 against f1 at 0.24 gives -2.
  const struct {
    AnswerRecord record;
    std::vector<int> levels;
  } cases[] = {
      {AllRatings(1), {2, 2, -2, 2}},
      {AllRatings(2), {1, 0, -2, 2}},
      {AllRatings(3), {-2, -2, 0, -2}},
      {AllRatings(4), {-2, -2, 2, -2}},
      {AllRatings(5), {-2, -2, 2, -2}},
      {Record("113 131 131 312 333 513 133 331 313 314 111 353 333 151 333 113"), {-2, -2, -2, 2}},
      {Record("113 131 131 311 333 113 133 332 313 311 141 343 333 541 333 513"), {-1, -2, -2, 2}},
      {Record("113 131 131 311 333 113 133 331 313 311 114 323 333 345 333 213"), {0, -2, 0, 2}},
      {Record("513 131 131 315 333 513 533 331 343 315 511 353 333 251 333 553"), {0, -2, -2, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(Levels(c.record), c.levels);
}

TEST(ComputeProfile, FillsEveryFieldAndCountsTheRatings) {
  Profile profile;
  vizora::ComputeProfile(AllRatings(5), profile);
  EXPECT_EQ(profile.Ratios[3], vizora::SixByteReal::FromInteger(1));
  // Exactly 48, although AllRatings also put a 5 in slot 0, so that slot must stay out of the
  // count.
  EXPECT_EQ(profile.RatingCounts[5], 48);
  for (int v = 1; v <= 4; ++v) {
    for (int k = 1; k <= 3; ++k) {
      EXPECT_GE(profile.PositiveComponents[v][k], vizora::SixByteReal{});
      EXPECT_LE(profile.NegativeComponents[v][k], vizora::SixByteReal{});
    }
  }
  AnswerRecord damaged = AllRatings(3);
  // A rating outside 1 to 5 must drop out of the counts without stopping the computation.
  damaged[7] = 9;
  vizora::ComputeProfile(damaged, profile);
  EXPECT_EQ(profile.RatingCounts[3], 47);
  int total = 0;
  // The profile still held 48 fives from the first call, so a total of 47 also proves that the
  // counts start afresh.
  for (int r = 1; r <= 5; ++r) total += profile.RatingCounts[r];
  EXPECT_EQ(total, 47);
}

TEST(ScoreTable, PrintsTheDefaultRecordExactly) {
  // The third number row is the ratio less the factor's norm: for e, 0.60 - 0.44 = 0.16. Each row
  // of components ends in their sum, as in 0.07 + 0.09 = 0.16 for F3.
  const std::vector<std::string> expected = {
      "   -2   -1    0    1    2",
      "    0    0   48    0    0",
      "",
      "     e      h      m      d      p      s      k      hy     sz",
      "   0.60   0.60   0.60   0.60   0.60   0.60   0.60   0.60   0.60",
      "   0.16   0.07   0.09   0.14   0.08   0.17   0.15   0.15   0.13",
      "",
      "F1      0.08   0.00   0.00      0.08",
      "F2      0.07   0.00   0.00      0.07",
      "F3      0.07   0.09   0.00      0.16",
      "F4      0.16   0.00   0.00      0.16",
      "",
      "f1      0.00   0.07   0.17      0.24",
      "f2      0.00   0.14   0.15      0.29",
      "f3      0.00   0.00   0.13      0.13",
      "f4      0.00   0.09   0.17      0.26",
      "",
      "  f1    f2    -3    f4  ",
      "  -2    -2     0    -2  ",
  };
  EXPECT_EQ(Lines(AllRatings(3)), expected);
}

TEST(ScoreTable, EndsTheAllTwoRecordWithItsLevels) {
  const auto lines = Lines(AllRatings(2));
  // The label follows the level: 1 gives (F1), 0 gives the number behind a dash, -2 gives a small
  // f3 and 2 a capital F4.
  EXPECT_EQ(lines[17], " (F1)   -2    f3    F4  ");
  EXPECT_EQ(lines[18], "   1     0    -2     2  ");
}

TEST(ScoreTable, ChopsTheScalingSoAValueJustAboveHalfWayPrintsDown) {
  const auto lines = Lines(Record("345 151 454 524 423 315 112 313 532 125 533 545 245 313 333 225"));
  EXPECT_EQ(lines[15].substr(lines[15].size() - 7), "   0.58");
}

}  // namespace
