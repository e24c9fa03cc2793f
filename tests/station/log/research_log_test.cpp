#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "results/research_log.h"
#include "station/log/research_log_file.h"
#include "station/options.h"
#include "station/programs.h"
#include "station/vizora_station.h"
#include "support/command.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_support::TempFolder;

// A station directory with the small data files and, when given, an archive.
void Prepare(const TempFolder& folder, const std::string& archive = "") {
  folder.Write("Vizora.PIC", testing_support::PictureFileOf());
  folder.Write("Vizora.txt", testing_support::TextFile());
  if (!archive.empty()) folder.Write("VIZORA.DAT", archive);
}

// A new testing whose portrait n is rated after n mod 3 moves to the right.
std::string TestingWithMoves() {
  std::string script = "Enter ";
  for (int n = 1; n <= 48; ++n) {
    for (int move = 0; move < n % 3; ++move) script += "Right ";
    script += "Enter ";
  }
  return script + "Space ";  // the report's pause
}

std::string ArchiveTool(const TempFolder& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder.Path().string() + "' && '" VIZORA_ARCHIVE "' " + arguments + " 2>&1";
  const testing_support::CommandRun run = testing_support::RunCommand(command);
  EXPECT_EQ(run.status, 0) << run.output;
  return run.output;
}

TEST(ResearchLog, AKeyScriptTestingIsLoggedWithoutTimesUnderItsNumberAndTheExportJoinsIt) {
  TempFolder folder;
  Prepare(folder, std::string(96, '\3'));
  const auto run = testing_support::RunVizora(folder, TestingWithMoves() + "n", {"--participant", "S-12"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const auto log = results::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  ASSERT_EQ(log.testings.size(), 3U);  // the two stored before the log began are recovered
  for (const std::int64_t before : {1, 2}) EXPECT_TRUE(log.testings.at(before).recovered) << before;
  const auto& t = log.testings.at(3);
  EXPECT_EQ(t.participant, "S-12");
  EXPECT_EQ(t.machine, "xt");
  EXPECT_EQ(t.portraitsSha256.size(), 64U);
  EXPECT_NE(t.portraitsSha256, t.textsSha256);
  for (int n = 1; n <= 48; ++n)
    EXPECT_EQ(t.portraits[static_cast<std::size_t>(n - 1)],
              (results::PortraitTiming{std::nullopt, n % 3, results::AnswerInput::Key}))
        << n;

  const std::string csv = ArchiveTool(folder, "export --format csv --log --file VIZORA.DAT");
  const std::string header = csv.substr(0, csv.find('\n'));
  EXPECT_THAT(header, HasSubstr(",participant,start,end,rt_1,rt_2,"));
  EXPECT_THAT(header, HasSubstr(",moves_47,moves_48,station,rating_1,"));
  EXPECT_EQ(header.substr(header.size() - 18), ",input_47,input_48");
  const std::string third = csv.substr(csv.rfind('\n', csv.size() - 2) + 1);
  EXPECT_EQ(third.rfind("3,", 0), 0U);
  EXPECT_THAT(third, HasSubstr(",S-12," + t.start + "," + t.end + std::string(48, ',') + ",1,2,0,1,"));
  // The station's id, as its directory and the log's line have it, and the log's facts.
  const std::string id = folder.Read("vizora-station-id").substr(0, 36);
  EXPECT_EQ(t.stationId, id);
  EXPECT_THAT(third, HasSubstr(",1,2,0," + id + ",4,5,3,"));
  EXPECT_THAT(third, HasSubstr(",5,3,xt," + t.portraitsSha256 + "," + t.textsSha256 + ","));
  EXPECT_EQ(third.substr(third.size() - 9), ",key,key\n");
  const std::string first = csv.substr(header.size() + 1, csv.find('\n', header.size() + 1) - header.size() - 1);
  // A recovered line: empty cells, but for the station's id from the directory and the ratings.
  EXPECT_THAT(first, HasSubstr(std::string(99, ',') + id + ",3,3,"));
  EXPECT_EQ(first.substr(first.size() - 52), std::string(52, ','));
}

TEST(ResearchLog, ReviewsAreLoggedAsLinesOfTheirOwn) {
  TempFolder folder;
  Prepare(folder, std::string(96, '\3'));
  const auto run = testing_support::RunVizora(folder, "l \"2\" Enter Enter Space y l \"1\" Enter Enter Space n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto log = results::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  ASSERT_EQ(log.testings.size(), 2U);  // no testing line but the recovered ones of the two stored before
  for (const auto& [number, testing] : log.testings) EXPECT_TRUE(testing.recovered) << number;
  EXPECT_EQ(log.reviews.at(2).size(), 1U);
  EXPECT_EQ(log.reviews.at(1).size(), 1U);
}

TEST(ResearchLog, ALogThatCannotBeWrittenIsReportedOnceAndTheTestingsAreStored) {
  TempFolder folder;
  Prepare(folder);
  // The log becomes a folder once the station has found the directory fit for the test.
  const auto start = [&folder](pc::Computer& computer, const station::Options& options) {
    std::filesystem::create_directory(folder.Path() / "vizora-log.jsonl");
    return station::StartVizora(computer, options);
  };
  const auto run = testing_support::RunVizora(folder, TestingWithMoves() + "y " + TestingWithMoves() + "n", {}, start);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "VIZORA.DAT"), 96U);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr("cannot write the research log")) << run.err;
}

// The log's lines, each whole and parsed, in the order written.
std::vector<results::LogLine> LinesOf(const TempFolder& folder) {
  const std::string log = folder.Read("vizora-log.jsonl");
  EXPECT_TRUE(log.empty() || log.back() == '\n') << log;
  std::vector<results::LogLine> lines;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find('\n', at);
    auto line = results::ParseLogLine(std::string_view(log).substr(at, end - at));
    EXPECT_TRUE(line) << log.substr(at, end - at);
    if (line) lines.push_back(std::move(*line));
    at = end + 1;
  }
  return lines;
}

// The testing lines of the log: their numbers in order, recovered ones negative.
std::vector<std::int64_t> TestingLines(const TempFolder& folder) {
  std::vector<std::int64_t> numbers;
  for (const auto& line : LinesOf(folder))
    if (const auto* t = std::get_if<results::LoggedTesting>(&line))
      numbers.push_back(t->recovered ? -t->testing : t->testing);
  return numbers;
}

std::string LoggedLine(std::int64_t testing) {
  results::LoggedTesting t;
  t.testing = testing;
  t.participant = "S-" + std::to_string(testing);
  return results::FormatLogLine(t) + "\n";
}

// A station killed between the archive's record and the log's line, twice: the
// next start gives each of those testings its line, marked recovered, before the
// run goes on, and a later start finds nothing more to recover.
TEST(ResearchLog, TestingsStoredWithoutTheirLinesAreRecoveredAtTheNextStart) {
  TempFolder folder;
  Prepare(folder, std::string(48 * 3, '\3'));
  folder.Write("vizora-log.jsonl", LoggedLine(1) + results::FormatLogLine(results::LoggedReview{1, "T", ""}) + "\n");
  const auto run = testing_support::RunVizora(folder, TestingWithMoves() + "n", {"--machine", "at"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(TestingLines(folder), (std::vector<std::int64_t>{1, -2, -3, 4}));
  const auto log = results::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  for (const std::int64_t lost : {2, 3}) {
    const auto& t = log.testings.at(lost);
    EXPECT_EQ(t.machine, "at");
    EXPECT_EQ(t.station, station::StationVersion());
    EXPECT_EQ(t.participant + t.start + t.end + t.portraitsSha256, "");
  }
  EXPECT_FALSE(log.testings.at(4).recovered);

  ASSERT_EQ(testing_support::RunVizora(folder, "l \"3\" Enter Enter Space n").status, 0);
  EXPECT_EQ(TestingLines(folder), (std::vector<std::int64_t>{1, -2, -3, 4}));
}

// The file-size limit stops a station in the middle of the log's line: the next
// start cuts the unfinished line off with a warning, recovers its testing, and the
// next testing's line stands whole on a line of its own.
TEST(ResearchLog, ALineCutShortByTheFileSizeLimitIsCutOffAndItsTestingRecovered) {
  TempFolder folder;
  Prepare(folder, std::string(48, '\3'));
  std::string log = LoggedLine(1);
  for (int review = 0; review < 20; ++review) log += results::FormatLogLine(results::LoggedReview{1, "T", ""}) + "\n";
  folder.Write("vizora-log.jsonl", log);
  constexpr rlim_t Room = 100;  // of the log's next line, far short of its whole
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);  // a run that hangs ends here
    const rlimit noCore{0, 0}, limit{log.size() + Room, log.size() + Room};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    testing_support::RunVizora(folder, TestingWithMoves() + "n");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "VIZORA.DAT"), 96U);
  ASSERT_EQ(folder.Read("vizora-log.jsonl").size(), log.size() + Room);

  const auto run = testing_support::RunVizora(folder, TestingWithMoves() + "n", {"--participant", "S-3"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "vizora: " + (folder.Path() / "vizora-log.jsonl").string() +
                         ": cut off its unfinished last line (100 bytes without a line end)\n");
  EXPECT_EQ(folder.Read("vizora-log.jsonl").substr(0, log.size()), log);
  EXPECT_EQ(TestingLines(folder), (std::vector<std::int64_t>{1, -2, 3}));
  EXPECT_EQ(results::ReadResearchLog(folder.Path() / "vizora-log.jsonl").testings.at(3).participant, "S-3");
}

// The aborted lines of the log, in the order written.
std::vector<results::LoggedAborted> AbortedLines(const TempFolder& folder) {
  std::vector<results::LoggedAborted> aborted;
  for (const auto& line : LinesOf(folder))
    if (const auto* a = std::get_if<results::LoggedAborted>(&line)) aborted.push_back(*a);
  return aborted;
}

// A testing ended at portrait 5, after four portraits rated 3, 4, 5 and 2.
std::string FourPortraitsRated() { return "Enter Enter Right Enter Right Right Right Enter Left Enter "; }

// Ended at portrait 5 by Esc or Ctrl-Break, by the script running out, or by a
// machine reset, a testing leaves one line with the answers and timings so far.
TEST(ResearchLog, ATestingEndedEarlyIsLoggedWithItsAnswersSoFarAndHowItEnded) {
  const struct {
    std::string end;
    int status;
    std::string ended;
    std::optional<std::int64_t> loggedStatus;
  } cases[] = {
      {"Esc", 0, "esc", 0},
      {"Ctrl+ScrollLock", 255, "ctrl-break", 255},
      {"", 124, "script-ended", 124},
      {"Ctrl+Alt+Del", 124, "reset", std::nullopt},  // and the script ends at the title screen, before a testing
  };
  for (const auto& c : cases) {
    TempFolder folder;
    Prepare(folder);
    const auto run = testing_support::RunVizora(folder, FourPortraitsRated() + c.end, {"--participant", "P-9"});
    EXPECT_EQ(run.status, c.status) << c.end << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "VIZORA.DAT")) << c.end;
    EXPECT_EQ(TestingLines(folder), std::vector<std::int64_t>{}) << c.end;
    const auto aborted = AbortedLines(folder);
    ASSERT_EQ(aborted.size(), 1U) << c.end;
    const auto& a = aborted[0];
    EXPECT_EQ(a.ended, c.ended);
    EXPECT_EQ(a.status, c.loggedStatus) << c.end;
    EXPECT_EQ(a.portrait, 5) << c.end;
    EXPECT_EQ(a.ratings, "3452") << c.end;
    EXPECT_EQ(a.participant, "P-9");
    EXPECT_FALSE(a.start.empty() || a.end.empty());
    EXPECT_EQ(a.portraitsSha256.size(), 64U);
    const std::int64_t moves[] = {0, 1, 3, 1, 0};
    for (std::size_t n = 0; n < 48; ++n)
      EXPECT_EQ(a.portraits[n],
                (results::PortraitTiming{std::nullopt, n < 5 ? std::optional(moves[n]) : std::nullopt,
                                         n < 4 ? std::optional(results::AnswerInput::Key) : std::nullopt}))
          << c.end << " " << n + 1;
  }
}

// One testing stored, then Once more? y and Esc: one testing line, one aborted
// line; the exports of the archive are the same bytes as without the aborted line.
TEST(ResearchLog, ATestingEndedEarlyAfterAStoredOneIsALineOfItsOwnThatTheExportsPassOver) {
  TempFolder folder;
  Prepare(folder);
  const auto run = testing_support::RunVizora(folder, TestingWithMoves() + "y " + FourPortraitsRated() + "Esc");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(TestingLines(folder), std::vector<std::int64_t>{1});
  ASSERT_EQ(AbortedLines(folder).size(), 1U);
  const std::string lines = LinesOf(folder).size() == 2 ? folder.Read("vizora-log.jsonl") : "";
  EXPECT_EQ(lines.find(R"({"kind":"aborted",)"), lines.find('\n') + 1) << lines;

  EXPECT_THAT(ArchiveTool(folder, "show 1 --file VIZORA.DAT"), Not(HasSubstr("skipped")));
  std::string exports[2][2];
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) folder.Write("vizora-log.jsonl", lines.substr(0, lines.find('\n') + 1));
    exports[pass][0] = ArchiveTool(folder, "export --format csv --log --file VIZORA.DAT");
    exports[pass][1] = ArchiveTool(folder, "export --format json --log --file VIZORA.DAT");
  }
  EXPECT_EQ(exports[0][0], exports[1][0]);
  EXPECT_EQ(exports[0][1], exports[1][1]);
}

// A code belongs to one person: --participant CODE holds for the first testing
// only, and with ask each testing has the code the script gives before it.
TEST(ResearchLog, EachTestingOfARunHasTheCodeGivenForIt) {
  const struct {
    std::string participant;
    std::string first, second;
    std::vector<std::string> codes;
  } cases[] = {
      {"P-1", "", "", {"P-1", ""}},
      {"ask", R"(participant:"A-1" )", R"(participant:"B 2" )", {"A-1", "B 2"}},
      {"ask", "", R"(participant:"B 2" )", {"", "B 2"}},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    Prepare(folder);
    const auto run =
        testing_support::RunVizora(folder, c.first + TestingWithMoves() + "y " + c.second + TestingWithMoves() + "n",
                                   {"--participant", c.participant});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto log = results::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
    ASSERT_EQ(log.testings.size(), 2U);
    EXPECT_EQ((std::vector<std::string>{log.testings.at(1).participant, log.testings.at(2).participant}), c.codes)
        << c.participant << " " << c.first;
  }
}

TEST(ResearchLog, AskingForCodesNeedsAKeyScriptToAnswer) {
  TempFolder folder;
  Prepare(folder);
  std::istringstream in;
  std::ostringstream out, err;
  const int status = station::RunStation(station::VizoraKind,
                                         {"--display", "none", "--dir", folder.Path().string(), "--participant", "ask"},
                                         station::StartVizora, {}, in, out, err);
  EXPECT_EQ(status, 125);
  EXPECT_THAT(err.str(), HasSubstr("--participant ask takes the codes from a key script")) << err.str();
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "vizora-log.jsonl"));
}

TEST(ResearchLog, TimesAreLocalWithTheirOffset) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", "IST-05:30", 1);
  tzset();
  const std::string time = station::LocalTimeNow();
  if (saved != nullptr) setenv("TZ", before.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+05:30)"))) << time;
}

TEST(ResearchLog, AParticipantCodeIsPrintable) {
  TempFolder folder;
  Prepare(folder);
  EXPECT_EQ(testing_support::RunVizora(folder, "n", {"--participant", "A\nB"}).status, 125);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "vizora-log.jsonl"));
}

// Controls and direction controls are refused; letters and spaces whose UTF-8 shares bytes with them are not.
TEST(ResearchLog, AParticipantCodeHasNoControlsNorTurnsTheWritingDirection) {
  const std::string printable = "a participant code of printable characters is expected";
  const std::string direction = "a participant code without controls of the writing direction is expected";
  const struct {
    std::string code;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"A\tB", printable},   {"AB\x7F", printable},         {"A\u0085B", printable},  // next line, C2 85
      {"\u009F", printable}, {"A\u202EB", direction},                                 // right-to-left override
      {"\u202A", direction}, {"A\u2066B\u2069", direction}, {"A\u200F", direction},  {"\u061CA", direction},
      {"\u00A0A", ""},                                // no-break space, C2 A0
      {"\u00C0\u00DF", ""},                           // C3 80, C3 9F
      {"\u0424-7", ""},      {"A\u2014B\u202F", ""},  // a dash and a narrow no-break space beside the direction
                                                      // controls
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    const station::ParsedOptions parsed =
        station::ParseOptions(station::VizoraKind, {"--participant", c.code}, out, err);
    if (c.refusal.empty()) {
      ASSERT_TRUE(parsed.options.has_value()) << c.code << err.str();
      EXPECT_EQ(parsed.options->participant, c.code);
    } else {
      EXPECT_EQ(parsed.exitStatus, 125) << c.code;
      EXPECT_THAT(err.str(), HasSubstr(c.refusal)) << c.code << ": " << err.str();
    }
  }
}

}  // namespace
