/*
 * Tests how the research log is written, parsed and read back. FormatLogLine and ParseLogLine are
 * checked first on single lines: what is written must read back equal, and a line with one wrong
 * member must be refused whole. The later tests write files and read them with ReadResearchLog,
 * which gathers all testings and reviews, or with FindLoggedFacts, which gathers those of one
 * testing. These look at the warnings with their line numbers, at a last line still being written,
 * and at paths that hold no regular file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "results/research_log.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using results::LoggedReview;
using results::LoggedTesting;

// A full line's data, with values that are awkward to write: quotes in the participant, which JSON
// must escape, and a portrait without a response time. The station's id stays empty.
LoggedTesting SampleTesting() {
  LoggedTesting t;
  t.testing = 7;
  t.participant = "P-01 \"quoted\"";
  t.start = "2026-12-22T18:40:01+01:00";
  t.end = "2026-12-22T18:44:59+01:00";
  t.machine = "xt";
  // A SHA-256 written in hexadecimal has 64 digits, and a and b are both such digits.
  t.portraitsSha256 = std::string(64, 'a');
  t.textsSha256 = std::string(64, 'b');
  t.station = "0.1.0";
  for (std::size_t n = 0; n < t.portraits.size(); ++n)
    t.portraits[n] = {static_cast<std::int64_t>(1000 + n), static_cast<std::int64_t>(n % 3),
                      n % 2 == 0 ? results::AnswerInput::Key : results::AnswerInput::Touch};
  // The fifth portrait has moves and an input but no time, so its place in rt_ms must hold a null;
  // leaving it out would shift the times after it.
  t.portraits[4].responseMs.reset();
  return t;
}

TEST(ResearchLog, ALineReadsBackAsWhatWasWritten) {
  const LoggedTesting testing = SampleTesting();
  const std::string line = results::FormatLogLine(testing);
  // The line comes without its line end, which whoever writes the file adds. A line break inside
  // would split it into two damaged lines.
  EXPECT_THAT(line, Not(HasSubstr("\n")));
  EXPECT_EQ(line.rfind("{\"kind\":\"testing\",\"testing\":7,\"participant\":\"P-01 \\\"quoted\\\"\",", 0), 0U);
  EXPECT_THAT(line, HasSubstr("\"rt_ms\":[1000,1001,1002,1003,null,1005,"));
  EXPECT_THAT(line, HasSubstr(R"("input":["key","touch","key",)"));
  EXPECT_EQ(std::get<LoggedTesting>(*results::ParseLogLine(line)), testing);

  // A station that did not tell how each answer was given wrote no inputs.
  std::string untold = line;
  // Cuts from the comma before input through the last closing bracket of the line. This works
  // because input is the last array in it; an array written after it would be cut away too.
  untold.erase(untold.find(",\"input\""), untold.rfind(']') + 1 - untold.find(",\"input\""));
  LoggedTesting withoutInputs = testing;
  // A missing input must read as not known, not as a key press by default.
  for (auto& portrait : withoutInputs.portraits) portrait.input.reset();
  EXPECT_EQ(std::get<LoggedTesting>(*results::ParseLogLine(untold)), withoutInputs) << untold;

  const LoggedReview review{3, "2026-12-22T19:00:00+01:00", ""};
  EXPECT_EQ(results::FormatLogLine(review),
            "{\"kind\":\"review\",\"testing\":3,\"time\":\"2026-12-22T19:00:00+01:00\"}");
  EXPECT_EQ(std::get<LoggedReview>(*results::ParseLogLine(results::FormatLogLine(review))), review);
}

// Every line names its station directory by its id, after the station's version;
// a line written before stations had one reads with none.
TEST(ResearchLog, EveryLineCarriesTheStationsIdAndOlderLinesReadWithout) {
  const std::string id = "6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f";
  LoggedTesting testing = SampleTesting();
  testing.stationId = id;
  LoggedTesting recovered;
  recovered.testing = 5;
  recovered.recovered = true;
  recovered.stationId = id;
  results::LoggedAborted aborted;
  aborted.ended = "esc";
  aborted.portrait = 1;
  aborted.stationId = id;
  // The four kinds of line go through the same variant, so writing and parsing are checked by one
  // loop body.
  for (const results::LogLine& line : {results::LogLine(testing), results::LogLine(recovered),
                                       results::LogLine(LoggedReview{3, "T", id}), results::LogLine(aborted)}) {
    const std::string text = results::FormatLogLine(line);
    EXPECT_THAT(text, HasSubstr(R"(,"station_id":")" + id + "\"")) << text;
    EXPECT_EQ(*results::ParseLogLine(text), line) << text;
    std::string wrong = text;
    // Replaces the id together with its two quotes, hence the 2, by a bare number. An id that is
    // no string makes the whole line invalid; it is not merely dropped.
    wrong.replace(wrong.find('"' + id + '"'), id.size() + 2, "7");
    EXPECT_FALSE(results::ParseLogLine(wrong)) << wrong;
  }
  // Without an id the member is left out altogether, not written as an empty string.
  EXPECT_THAT(results::FormatLogLine(SampleTesting()), Not(HasSubstr("station_id")));
}

// A testing stored without its line: only the run that found it is known.
TEST(ResearchLog, ARecoveredLineSaysOnlyWhatIsKnown) {
  LoggedTesting recovered;
  recovered.testing = 5;
  recovered.recovered = true;
  recovered.machine = "at";
  recovered.station = "0.2.0";
  const std::string line = results::FormatLogLine(recovered);
  // The comparison is with the complete text, so a recovered line may not carry empty times, a
  // participant or the arrays of the portraits.
  EXPECT_EQ(line, R"({"kind":"testing","testing":5,"recovered":true,"machine":"at","station":"0.2.0"})");
  EXPECT_EQ(std::get<LoggedTesting>(*results::ParseLogLine(line)), recovered);
  std::string full = results::FormatLogLine(SampleTesting());
  // An explicit false must read the same as no such member, and the rest of the full line must
  // still be read.
  full.insert(full.find(",\"participant\""), R"(,"recovered":false)");
  EXPECT_EQ(std::get<LoggedTesting>(*results::ParseLogLine(full)), SampleTesting());
}

// A run ended at portrait 5: the four ratings in 3452 belong to portraits 1 to 4, which have
// times, moves and inputs.
results::LoggedAborted SampleAborted() {
  results::LoggedAborted a;
  a.participant = "P-01";
  a.start = "2026-12-22T18:40:01+01:00";
  a.end = "2026-12-22T18:41:30+01:00";
  a.ended = "esc";
  a.status = 0;
  a.portrait = 5;
  a.ratings = "3452";
  a.machine = "xt";
  a.portraitsSha256 = std::string(64, 'a');
  a.textsSha256 = std::string(64, 'b');
  a.station = "0.1.0";
  for (std::size_t n = 0; n < 4; ++n)
    a.portraits[n] = {static_cast<std::int64_t>(900 + n), 1, results::AnswerInput::Key};
  // The fifth portrait was moved on but not answered, so it has moves and neither a time nor an
  // input.
  a.portraits[4].moves = 2;
  return a;
}

// A testing begun and not stored has no number, and says how it ended.
TEST(ResearchLog, AnAbortedLineReadsBackAsWhatWasWritten) {
  results::LoggedAborted aborted = SampleAborted();
  const std::string line = results::FormatLogLine(aborted);
  EXPECT_EQ(line.rfind(R"({"kind":"aborted","participant":"P-01","start":"2026-12-22T18:40:01+01:00",)"
                       R"("end":"2026-12-22T18:41:30+01:00","ended":"esc","status":0,"portrait":5,"ratings":"3452",)",
                       0),
            0U)
      << line;
  EXPECT_THAT(line, HasSubstr(R"("rt_ms":[900,901,902,903,null,null,)"));
  // Compared with the times above, the fifth place holds 2 and not null: each array marks its own
  // gaps.
  EXPECT_THAT(line, HasSubstr(R"("moves":[1,1,1,1,2,null,)"));
  EXPECT_EQ(std::get<results::LoggedAborted>(*results::ParseLogLine(line)), aborted);
  // A run may also end without a status, which has to read back as unset and not as 0.
  aborted.ended = "reset";
  aborted.status.reset();
  EXPECT_EQ(std::get<results::LoggedAborted>(*results::ParseLogLine(results::FormatLogLine(aborted))), aborted);

  // Built from a new sample, because the one above has lost its status and no longer contains the
  // texts replaced below.
  const std::string good = results::FormatLogLine(SampleAborted());
  // Each pair spoils one member of a good line: portraits 0 and 49 lie just outside 1 to 48, the 6
  // is no rating, and the others have a value of the wrong JSON type.
  for (const auto& [from, to] :
       {std::pair{R"("portrait":5)", R"("portrait":0)"}, std::pair{R"("portrait":5)", R"("portrait":49)"},
        std::pair{R"("ratings":"3452")", R"("ratings":"3462")"}, std::pair{R"("ratings":"3452")", R"("ratings":3452)"},
        std::pair{R"("status":0)", R"("status":"0")"}, std::pair{R"("ended":"esc")", R"("ended":null)"}}) {
    std::string text = good;
    // If the text looked for were missing, find would give npos and replace would throw, so a
    // changed line format cannot turn this into a check of the unspoiled line.
    text.replace(text.find(from), std::string_view(from).size(), to);
    EXPECT_FALSE(results::ParseLogLine(text)) << text;
  }
}

TEST(ResearchLog, RefusesLinesThatAreNotItsOwn) {
  std::string good = results::FormatLogLine(SampleTesting());
  // Works on a copy, so each case differs from the good line in one place only. Just the first
  // match is replaced, and a text that is not found makes replace throw.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The last three lack something their kind requires or have it in the wrong type: a review
  // without its time, a recovered testing without its station, and a recovered flag that is a
  // string.
  for (const std::string& line : {
           std::string("not json"),
           good.substr(0, good.size() / 2),  // cut short
           std::string("[1,2,3]"),           // JSON, but no object
           std::string("{\"kind\":\"other\",\"testing\":1}"),
           replaced("\"testing\":7", "\"testing\":0"),
           replaced("\"testing\":7", "\"testing\":\"7\""),
           replaced("\"machine\":\"xt\"", "\"machine\":5"),
           replaced("[1000,", "[-1,"),
           replaced("[1000,", "[1000.5,"),
           replaced("[1000,", "["),  // 47 times
           replaced("[\"key\",", "[\"mouse\","),
           replaced("[\"key\",", "[true,"),
           std::string("{\"kind\":\"review\",\"testing\":2}"),
           std::string(R"({"kind":"testing","testing":5,"recovered":true,"machine":"xt"})"),
           std::string(R"({"kind":"testing","testing":5,"recovered":"yes","machine":"xt","station":"0.1.0"})"),
       })
    EXPECT_FALSE(results::ParseLogLine(line)) << line;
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
  folder.Write("vizora-log.jsonl", results::FormatLogLine(first) + "\n" + "{\"kind\":\"testing\",\"tes\n" +
                                       results::FormatLogLine(LoggedReview{7, "T1", ""}) + "\r\n\n" +
                                       results::FormatLogLine(other) + "\n" + results::FormatLogLine(again) + "\n" +
                                       results::FormatLogLine(LoggedReview{7, "T2", ""}) + "\n" +
                                       results::FormatLogLine(SampleAborted()) + "\n");  // no testing's, no damage
  const auto log = results::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  ASSERT_EQ(log.testings.size(), 2U);
  EXPECT_EQ(log.testings.at(7).participant, "P-02");
  EXPECT_EQ(log.testings.at(8), other);
  // Reviews add up in the order of the file, unlike testings, where a later line replaces the
  // earlier one.
  EXPECT_EQ(log.reviews.at(7), (std::vector<std::string>{"T1", "T2"}));
  const std::string file = (folder.Path() / "vizora-log.jsonl").string();
  EXPECT_EQ(log.warnings, (std::vector<std::string>{
                              file + ":2: not a line of the research log; skipped",
                              file + ":6: testing 7 was logged on line 1 too; the later line counts",
                          }));
}

// A station may be appending the log's last line at this moment: without its line
// end it is no line yet, and no damage, while a line cut short in the middle is.
TEST(ResearchLog, ALastLineWithoutItsLineEndIsNoLineYet) {
  testing_support::TempFolder folder;
  const std::string file = (folder.Path() / "vizora-log.jsonl").string();
  const std::string seven = results::FormatLogLine(SampleTesting());
  const std::string review = results::FormatLogLine(LoggedReview{7, "T1", ""});
  struct Case {
    std::string log;
    bool logged;
    std::size_t reviews;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {seven + "\n" + review.substr(0, 20), true, 0, {}},
      {seven, false, 0, {}},
      {review + "\r\n" + seven + "\r", false, 1, {}},
      {seven.substr(0, 40) + "\n" + seven + "\n", true, 0, {file + ":1: not a line of the research log; skipped"}},
      {seven.substr(0, 40) + "\n" + review + "\n" + seven.substr(0, 40),
       false,
       1,
       {file + ":1: not a line of the research log; skipped"}},
  };
  for (const Case& c : cases) {
    folder.Write("vizora-log.jsonl", c.log);
    const auto log = results::ReadResearchLog(file);
    EXPECT_EQ(log.testings.contains(7), c.logged) << c.log;
    EXPECT_EQ(log.reviews.contains(7) ? log.reviews.at(7).size() : 0U, c.reviews) << c.log;
    EXPECT_EQ(log.warnings, c.warnings) << c.log;
    // The search for one testing must judge the same file exactly as the whole reading did,
    // warnings included.
    std::vector<std::string> warnings;
    const auto facts = results::FindLoggedFacts(file, 7, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(facts.testing.has_value(), c.logged) << c.log;
    EXPECT_EQ(facts.reviews.size(), c.reviews) << c.log;
    EXPECT_EQ(warnings, c.warnings) << c.log;
  }
}

// Show finds one testing's facts: its last line, every time it was recalled, and
// the warnings that bear on it.
TEST(ResearchLog, FindsTheFactsOfOneTesting) {
  testing_support::TempFolder folder;
  LoggedTesting first = SampleTesting(), again = SampleTesting(), other = SampleTesting();
  again.participant = "P-02";
  other.testing = 8;
  folder.Write("vizora-log.jsonl", results::FormatLogLine(first) + "\n" + results::FormatLogLine(other) + "\n" +
                                       results::FormatLogLine(LoggedReview{7, "T1", ""}) + "\n" +
                                       results::FormatLogLine(other) + "\n{\n" + results::FormatLogLine(again) + "\n" +
                                       results::FormatLogLine(LoggedReview{8, "T2", ""}) + "\n" +
                                       results::FormatLogLine(LoggedReview{7, "T3", ""}) + "\n" +
                                       results::FormatLogLine(SampleAborted()) + "\n");
  const auto file = folder.Path() / "vizora-log.jsonl";
  std::vector<std::string> warnings;
  const auto facts = results::FindLoggedFacts(file, 7, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(facts.testing, again);
  EXPECT_EQ(facts.reviews, (std::vector<std::string>{"T1", "T3"}));
  // The damaged line is reported because it might have been testing 7's. That testing 8 was logged
  // twice is not, since it has no bearing on 7.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          file.string() + ":5: not a line of the research log; skipped",
                          file.string() + ":6: testing 7 was logged on line 1 too; the later line counts",
                      }));
  // A testing that no line names gives an empty result.
  EXPECT_FALSE(results::FindLoggedFacts(file, 9, [](const std::string&) {}).testing);
}

// Nothing but a regular file is read: a link is not followed, a FIFO not waited on.
TEST(ResearchLog, ReadsOnlyARegularFile) {
  testing_support::TempFolder folder;
  folder.Write("elsewhere.jsonl", results::FormatLogLine(SampleTesting()) + "\n");
  struct Case {
    std::function<void(const std::filesystem::path&)> make;
    std::string what;
  };
  // The link points at a good log, so following it would show up as a testing read. Opening a FIFO
  // for reading normally blocks until something opens it for writing, so a reader that tried would
  // hang the test.
  const Case cases[] = {
      {[&](const std::filesystem::path& log) {
         std::filesystem::create_symlink(folder.Path() / "elsewhere.jsonl", log);
       },
       "a symbolic link, not a file"},
      {[](const std::filesystem::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }, "a FIFO, not a file"},
      {[](const std::filesystem::path& log) { std::filesystem::create_directory(log); }, "a directory, not a file"},
  };
  const auto log = folder.Path() / "vizora-log.jsonl";
  for (const Case& c : cases) {
    // Clears what the case before put there, since none of the three can be made over an existing
    // entry. For the link this removes the link itself and leaves its target.
    std::filesystem::remove_all(log);
    c.make(log);
    const auto read = results::ReadResearchLog(log);
    EXPECT_TRUE(read.testings.empty()) << c.what;
    // The path and the kind of thing found there are both in the warning, and it is the only one.
    EXPECT_EQ(read.warnings,
              (std::vector<std::string>{log.string() + ": cannot read the research log (" + c.what + ")"}));
  }
}

// A log that does not exist counts as one with nothing in it, so unlike a path that cannot be read
// it brings no warning.
TEST(ResearchLog, AMissingLogIsEmpty) {
  testing_support::TempFolder folder;
  const auto log = results::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  EXPECT_TRUE(log.testings.empty());
  EXPECT_TRUE(log.warnings.empty());
}

}  // namespace
