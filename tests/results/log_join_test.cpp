/*
 * Checks LogJoin, which is asked for one testing after another, against ReadResearchLog, which
 * reads the whole log at once. Small builders write log lines of several kinds, the tests string
 * them together in awkward orders, and ExpectAgreesWithTheWholeReading runs both readers over the
 * same file. For these logs no expected result is written out by hand: the whole reading is the
 * measure, for the testings as for the warnings. The last test covers a log that cannot be read.
 */
#include "results/log_join.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "results/research_log.h"
#include "support/temp_folder.h"

namespace {

using results::LoggedTesting;
using testing_support::TempFolder;

// The participant tells apart several lines of one testing, so a comparison shows which of them
// was joined.
LoggedTesting Testing(std::int64_t number, const std::string& participant) {
  LoggedTesting t;
  t.testing = number;
  t.participant = participant;
  t.start = "2026-12-22T10:00:00+01:00";
  t.machine = "xt";
  for (std::size_t n = 0; n < t.portraits.size(); ++n)
    t.portraits[n] = {static_cast<std::int64_t>(n), 1, results::AnswerInput::Key};
  return t;
}

std::string Line(std::int64_t number, const std::string& participant = "P") {
  return results::FormatLogLine(Testing(number, participant)) + "\n";
}

std::string Recovered(std::int64_t number) {
  LoggedTesting t;
  t.testing = number;
  t.recovered = true;
  t.machine = "at";
  t.station = "0.2.0";
  return results::FormatLogLine(t) + "\n";
}

std::string Review(std::int64_t number) {
  return results::FormatLogLine(results::LoggedReview{number, "T", ""}) + "\n";
}

// The join gives each of testings 1 to testings the line the whole reading gives
// it, and warns as that reading does, in the same order.
void ExpectAgreesWithTheWholeReading(const TempFolder& folder, std::int64_t testings, const std::string& name) {
  const auto file = folder.Path() / "vizora-log.jsonl";
  const results::ResearchLog whole = results::ReadResearchLog(file);
  std::vector<std::string> warnings;
  results::LogJoin join(file, [&](const std::string& warning) { warnings.push_back(warning); });
  // The testings are asked for in rising order, each once, however the lines are ordered in the
  // log.
  for (std::int64_t testing = 1; testing <= testings; ++testing) {
    const LoggedTesting* line = join.For(testing);
    const auto found = whole.testings.find(testing);
    if (found == whole.testings.end()) {
      EXPECT_EQ(line, nullptr) << name << ": testing " << testing;
    } else {
      ASSERT_NE(line, nullptr) << name << ": testing " << testing;
      EXPECT_EQ(*line, found->second) << name << ": testing " << testing;
    }
  }
  // The warnings are compared only after Finish, so that those it gives itself are counted too.
  join.Finish();
  EXPECT_EQ(warnings, whole.warnings) << name;
}

TEST(LogJoin, GivesEachTestingItsLastLineWithTheWarningsOfTheWholeReading) {
  struct Case {
    std::string name, log;
  };
  // The first 50 characters still hold the kind, the number 4 and the participant, so the torn
  // line passes for testing 4's until it is read to its end.
  const std::string torn = Line(4).substr(0, 50);
  std::string escaped = Line(3, "escaped name"), twice = Line(3, "named twice");
  escaped.replace(escaped.find("\"kind\""), 6, R"("ki\u006ed")");
  // The line starts out as testing 3's and ends up as testing 5's, so a reader that stops at the
  // first number would file it wrongly.
  twice.replace(twice.find(",\"participant\""), 0, R"(,"testing":5)");  // the last member counts
  const Case cases[] = {
      {"in order", Line(1) + Review(1) + Line(2) + "\n" + Line(3) + Review(2) + Line(4)},
      {"gaps", Line(2) + Line(5)},
      {"logged again", Line(1) + Line(2, "first") + Line(3) + Line(2, "again") + Line(4) + Line(2, "last")},
      {"recovered late", Line(1) + "{\"kind\":\"testing\"\n" + Line(3) + Line(4) + Recovered(2)},
      {"the archive begun anew", Line(1, "a") + Line(2, "a") + Line(3, "a") + Line(1, "b") + Line(2, "b")},
      {"a torn line that looks like one", Line(1) + torn + "\n" + Line(2) + Line(4) + Line(5)},
      {"a torn line far ahead", Line(1) + Line(9).substr(0, 40) + "\n" + Line(2) + Line(3) + Line(2, "again")},
      {"names a glance cannot trust", Line(1) + Line(2) + escaped + twice + Line(4)},
      {"beyond the archive", Line(1) + Line(40) + Line(2)},
      {"CR LF and blanks", Line(1) + "\r\n  \n" + Line(2).insert(Line(2).size() - 1, "\r") + Line(3)},
      {"its last line unfinished", Line(1) + Line(2) + Line(3).substr(0, 30)},
      {"nothing of the log's", "garbage\n[1]\n{}\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.Write("vizora-log.jsonl", c.log);
    ExpectAgreesWithTheWholeReading(folder, 8, c.name);
  }
}

// Every kind of line in a fixed random mix, out of order at random.
TEST(LogJoin, AgreesWithTheWholeReadingOnAMixOfEverything) {
  std::uint32_t state = 2026;
  const auto next = [&state](std::uint32_t below) {
    // A linear congruential generator that wraps at 32 bits. The high half is used because the low
    // bits repeat after short periods. The state runs on from round to round, so the rounds do not
    // all start alike.
    state = state * 1103515245U + 12345U;
    return (state >> 16) % below;
  };
  for (int round = 0; round < 20; ++round) {
    std::string log;
    for (std::int64_t testing = 1; testing <= 60; ++testing) {
      // About one number in four is drawn from 1 to 70 instead of following the order, which
      // brings repeats, gaps, lines out of place and numbers past 60. The check below asks up to
      // 70 to meet those as well.
      const std::int64_t number = next(4) == 0 ? 1 + next(70) : testing;
      switch (next(8)) {
        case 0: log += Recovered(number); break;
        case 1: log += Review(number); break;
        // Cut to between 1 and 200 characters but still given its line end, so it is a damaged
        // line and not an unfinished one.
        case 2: log += Line(number).substr(0, 1 + next(200)) + "\n"; break;
        case 3: log += Line(number, "again") + Line(number, "last"); break;
        default: log += Line(number); break;
      }
    }
    TempFolder folder;
    folder.Write("vizora-log.jsonl", log);
    ExpectAgreesWithTheWholeReading(folder, 70, "round " + std::to_string(round));
  }
}

TEST(LogJoin, AnUnreadableLogIsWarnedOfAndJoinsNothing) {
  TempFolder folder;
  // A directory in the log's place: the failure has to arrive as a single warning and a null, not
  // as an exception.
  std::filesystem::create_directory(folder.Path() / "vizora-log.jsonl");
  std::vector<std::string> warnings;
  results::LogJoin join(folder.Path() / "vizora-log.jsonl", [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(join.For(1), nullptr);
  join.Finish();
  EXPECT_EQ(warnings, (std::vector<std::string>{(folder.Path() / "vizora-log.jsonl").string() +
                                                ": cannot read the research log (a directory, not a file)"}));
}

}  // namespace
