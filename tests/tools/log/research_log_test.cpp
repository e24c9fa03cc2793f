/*
 * Checks the research log's line format and its reader. A sample testing is formatted and parsed
 * back, then damaged in one place at a time to see the parser refuse it. Last, whole files are
 * read from a temporary folder, to see how good, damaged and repeated lines combine into testings,
 * reviews and warnings.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"
#include "tools/log/research_log.h"

namespace {

using tools::LoggedReview;
using tools::LoggedTesting;

// The quotes in the participant make the formatter escape, and the differing times and counts
// would show a portrait out of order.
LoggedTesting SampleTesting() {
  LoggedTesting t;
  t.testing = 7;
  t.participant = "P-01 \"quoted\"";
  t.start = "2026-12-22T18:40:01+01:00";
  t.end = "2026-12-22T18:44:59+01:00";
  t.machine = "xt";
  t.portraitsSha256 = std::string(64, 'a');
  t.textsSha256 = std::string(64, 'b');
  t.station = "0.1.0";
  for (std::size_t n = 0; n < t.portraits.size(); ++n)
    t.portraits[n] = {static_cast<std::int64_t>(1000 + n), static_cast<std::int64_t>(n % 3)};
  // A portrait without a response time has to survive as null, not as 0 or a shorter array.
  t.portraits[4].responseMs.reset();
  return t;
}

TEST(ResearchLog, ALineReadsBackAsWhatWasWritten) {
  const LoggedTesting testing = SampleTesting();
  const std::string line = tools::FormatLogLine(testing);
  // The reader splits the file at newlines, so a record must not contain one.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // the order of the first keys.
  EXPECT_EQ(line.rfind("{\"kind\":\"testing\",\"testing\":7,\"participant\":\"P-01 \\\"quoted\\\"\",", 0), 0U);
  EXPECT_NE(line.find("\"rt_ms\":[1000,1001,1002,1003,null,1005,"), std::string::npos);
  EXPECT_EQ(std::get<LoggedTesting>(*tools::ParseLogLine(line)), testing);

  const LoggedReview review{3, "2026-12-22T19:00:00+01:00"};
  EXPECT_EQ(tools::FormatLogLine(review), "{\"kind\":\"review\",\"testing\":3,\"time\":\"2026-12-22T19:00:00+01:00\"}");
  EXPECT_EQ(std::get<LoggedReview>(*tools::ParseLogLine(tools::FormatLogLine(review))), review);
}

TEST(ResearchLog, RefusesLinesThatAreNotItsOwn) {
  std::string good = tools::FormatLogLine(SampleTesting());
  // Edits a fresh copy each time, so the cases don't add up. The text sought must occur in the
  // good line: otherwise find gives npos and replace throws.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  for (const std::string& line : {
           std::string("not json"),
           good.substr(0, good.size() / 2),            // cut short
           std::string("[1,2,3]"),                     // JSON, but no object
           std::string("{\"kind\":\"other\",\"testing\":1}"),
           replaced("\"testing\":7", "\"testing\":0"),
           replaced("\"testing\":7", "\"testing\":\"7\""),
           replaced("\"machine\":\"xt\"", "\"machine\":5"),
           replaced("[1000,", "[-1,"),
           replaced("[1000,", "[1000.5,"),
           replaced("[1000,", "["),                    // 47 times
           std::string("{\"kind\":\"review\",\"testing\":2}"),
       })
    EXPECT_FALSE(tools::ParseLogLine(line)) << line;
}

TEST(ResearchLog, SkipsDamagedLinesWithTheirNumbersAndKeepsTheLastLineOfATesting) {
  testing_support::TempFolder folder;
  LoggedTesting first = SampleTesting(), again = SampleTesting();
  again.participant = "P-02";
  const LoggedTesting other = [] {
    LoggedTesting t = SampleTesting();
    t.testing = 8;
    return t;
  }();
  // The file's lines are: 1 testing 7, 2 cut short, 3 a review ending in CRLF, 4 blank, 5 testing
  // 8, 6 testing 7 again, 7 a review with no newline at its end.
  folder.Write("vizora-log.jsonl", tools::FormatLogLine(first) + "\n" + "{\"kind\":\"testing\",\"tes\n" +
                                       tools::FormatLogLine(LoggedReview{7, "T1"}) + "\r\n\n" +
                                       tools::FormatLogLine(other) + "\n" + tools::FormatLogLine(again) + "\n" +
                                       tools::FormatLogLine(LoggedReview{7, "T2"}));
  const auto log = tools::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  ASSERT_EQ(log.testings.size(), 2U);
  EXPECT_EQ(log.testings.at(7).participant, "P-02");
  EXPECT_EQ(log.testings.at(8), other);
  EXPECT_EQ(log.reviews.at(7), (std::vector<std::string>{"T1", "T2"}));
  const std::string file = (folder.Path() / "vizora-log.jsonl").string();
  EXPECT_EQ(log.warnings, (std::vector<std::string>{
                              file + ":2: not a line of the research log; skipped",
                              file + ":6: testing 7 was logged on line 1 too; the later line counts",
                          }));
}

// A folder without a log is an ordinary case: reading gives no testings and no warning.
TEST(ResearchLog, AMissingLogIsEmpty) {
  testing_support::TempFolder folder;
  const auto log = tools::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  EXPECT_TRUE(log.testings.empty());
  EXPECT_TRUE(log.warnings.empty());
}

}  // namespace
