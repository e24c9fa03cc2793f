#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "results/log_columns.h"
#include "results/research_log.h"
#include "support/command.h"
#include "support/export_difference.h"
#include "support/plain_export.h"
#include "support/temp_folder.h"
#include "vizora/scoring/test_key.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_support::TempFolder;

// The tool in the folder, with no station directory of the user's in sight; the
// environment given comes first.
testing_support::ProgramRun RunTool(const TempFolder& folder, const std::string& arguments,
                                    const std::string& environment = "") {
  return testing_support::RunInFolder(folder, "env -u VIZORA_HOME -u XDG_DATA_HOME HOME='" + folder.Path().string() +
                                                  "/home' " + environment + " '" VIZORA_ARCHIVE "' " + arguments);
}

const std::string AllThrees(48, '\3');

// The columns a row had before stations had ids: the station and the ratings one
// by one (and with the log its facts) follow them.
constexpr int StationAndRatings = 1 + 48;
constexpr int LogFacts = 4 + 48;

TEST(ArchiveTool, ScoresARecordGivenAsDigits) {
  TempFolder folder;
  const auto run = RunTool(folder, "score 333 333 333 333 333 333 333 333 333 333 333 333 333 333 333 333");
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, HasSubstr("\n  f1    f2    -3    f4  \n  -2    -2     0    -2  \n"));
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 19);
  EXPECT_EQ(RunTool(folder, "score 3336").status, 2);
}

TEST(ArchiveTool, AnUnknownSubcommandGetsTheListOfSubcommands) {
  TempFolder folder;
  for (const char* arguments : {"frobnicate", "", "--dir . bogus"}) {
    const auto run = RunTool(folder, arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    for (const char* name : {"list", "show", "score", "chart", "export"})
      EXPECT_THAT(run.err, HasSubstr(std::string("  ") + name + "\t")) << arguments << ": " << name;
  }
}

TEST(ArchiveTool, FindsTheArchiveAsTheStationDoes) {
  TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "home/.local/share/vizora");
  std::filesystem::create_directories(folder.Path() / "xdg/vizora");
  std::filesystem::create_directories(folder.Path() / "station");
  std::filesystem::create_directories(folder.Path() / "given");
  folder.Write("home/.local/share/vizora/VIZORA.DAT", std::string(48, '\1'));
  folder.Write("xdg/vizora/VIZORA.DAT", std::string(48, '\2'));
  folder.Write("station/VIZORA.DAT", std::string(48, '\3'));
  folder.Write("given/VIZORA.DAT", std::string(48, '\4'));
  folder.Write("other.dat", std::string(48, '\5'));
  const std::string home = "VIZORA_HOME='" + (folder.Path() / "station").string() + "'";
  const std::string xdg = "XDG_DATA_HOME='" + (folder.Path() / "xdg").string() + "'";
  struct Case {
    std::string arguments, environment;
    char rating;
  };
  for (const Case& c : {Case{"list", "", '1'}, Case{"list", xdg, '2'}, Case{"list", xdg + " " + home, '3'},
                        Case{"list --dir given", home, '4'}, Case{"--dir given list", home, '4'},
                        Case{"list --file other.dat", home, '5'}}) {
    const auto run = RunTool(folder, c.arguments, c.environment);
    EXPECT_EQ(run.status, 0) << c.arguments << " " << c.environment;
    EXPECT_EQ(run.out.substr(0, 5), std::string("1\t") + std::string(3, c.rating))
        << c.arguments << " " << c.environment;
  }
  const auto none = RunTool(folder, "list --dir nowhere");
  EXPECT_EQ(none.status, 1);
  EXPECT_THAT(none.err, HasSubstr("nowhere/VIZORA.DAT: cannot read the archive"));
  EXPECT_EQ(RunTool(folder, "list --dir given --file other.dat").status, 2);
}

TEST(ArchiveTool, ListsAndShowsTestingsAndNamesWhatIsWrong) {
  TempFolder folder;
  std::string damaged = AllThrees;
  damaged[4] = '\7';
  folder.Write("VIZORA.DAT", AllThrees + damaged + "\1\2\3");

  const auto list = RunTool(folder, "list --dir .");
  EXPECT_EQ(list.status, 0);
  EXPECT_THAT(list.out, HasSubstr("1\t333 333"));
  EXPECT_THAT(list.out, HasSubstr("2\t333 3[07]3 333"));
  EXPECT_THAT(list.out, HasSubstr("damaged"));
  EXPECT_THAT(list.err, HasSubstr("3 bytes of an incomplete last record"));

  EXPECT_EQ(RunTool(folder, "show 1 --dir .").status, 0);
  const auto broken = RunTool(folder, "--dir . show 2");
  EXPECT_EQ(broken.status, 1);
  EXPECT_THAT(broken.err, HasSubstr("testing 2 is damaged (a rating outside 1..5) and is not scored: 333 3[07]3"));
  const auto beyond = RunTool(folder, "show 3 --file VIZORA.DAT");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_THAT(beyond.err, HasSubstr("VIZORA.DAT holds testings 1 to 2"));
  const auto missing = RunTool(folder, "list --file NOPE.DAT");
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("NOPE.DAT"));

  // A number beyond every archive, and one that is no testing number at all.
  const auto huge = RunTool(folder, "show 99999999999999999999 --dir .");
  EXPECT_EQ(huge.status, 1);
  EXPECT_THAT(huge.err, HasSubstr("holds testings 1 to 2; there is no testing 99999999999999999999"));
  for (const char* number : {"0", "x", "2.5", "-1"}) {
    const auto wrong = RunTool(folder, std::string("--dir . show -- ") + number);
    EXPECT_EQ(wrong.status, 2) << number;
    EXPECT_THAT(wrong.err, HasSubstr("a testing number is a whole number from 1")) << number << wrong.err;
  }
}

TEST(ArchiveTool, AnEmptyArchiveHoldsNoTesting) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", "");
  const auto list = RunTool(folder, "list --dir .");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_THAT(list.err, HasSubstr("VIZORA.DAT holds no testing\n")) << list.err;
  const auto show = RunTool(folder, "show 1 --dir .");
  EXPECT_EQ(show.status, 1);
  EXPECT_THAT(show.err, HasSubstr("VIZORA.DAT holds no testing; there is no testing 1\n")) << show.err;
}

// A station directory with its data set and no archive yet is a station before
// its first testing: nothing is wrong, there is just nothing to read.
TEST(ArchiveTool, AStationWithoutAnArchiveHoldsNoTestingYet) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "station");
  std::filesystem::create_directory(folder.Path() / "empty");
  folder.Write("station/Vizora.PIC", "portraits");
  const std::string note = "station holds no testing yet (VIZORA.DAT is made when the first testing is stored)";
  const auto list = RunTool(folder, "list --dir station");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_EQ(list.err, "vizora-archive: " + note + "\n");
  const auto show = RunTool(folder, "show 1 --dir station");
  EXPECT_EQ(show.status, 1);
  EXPECT_EQ(show.err, "vizora-archive: " + note + "; there is no testing 1\n");
  EXPECT_EQ(RunTool(folder, "chart 1 -o p.svg --dir station").status, 1);

  folder.Write("empty/VIZORA.DAT", "");
  for (const char* format : {"csv", "json"}) {
    const auto exported = RunTool(folder, std::string("export --log --format ") + format + " --dir station");
    EXPECT_EQ(exported.status, 0) << format;
    EXPECT_EQ(exported.out, RunTool(folder, std::string("export --log --format ") + format + " --dir empty").out)
        << "as an empty archive: " << format;
    EXPECT_THAT(exported.err, HasSubstr(note)) << format;
  }

  // Without the portrait file it is no station, and an archive named is one to read.
  for (const char* arguments : {"list --dir empty/none", "list --file station/VIZORA.DAT"}) {
    const auto wrong = RunTool(folder, arguments);
    EXPECT_EQ(wrong.status, 1) << arguments;
    EXPECT_THAT(wrong.err, HasSubstr("cannot read the archive")) << arguments;
  }
}

TEST(ArchiveTool, ExportsEveryScoreAsCsvAndJson) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", AllThrees + std::string(48, '\2'));
  const auto csv = RunTool(folder, "export --dir .");
  EXPECT_EQ(csv.status, 0);
  const std::string header = csv.out.substr(0, csv.out.find('\n'));
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), 3 + 54 + 4 - 1 + StationAndRatings);
  EXPECT_THAT(csv.out, HasSubstr("\n1,333 333"));
  EXPECT_THAT(csv.out, HasSubstr(",false,"));
  EXPECT_THAT(csv.out, HasSubstr(",-0.10,-2,-2,0,-2,,3,3,"));  // F4's balance, the levels, no station's id, the ratings
  EXPECT_THAT(csv.out, HasSubstr(",1,0,-2,2,,2,2,"));

  const auto json = RunTool(folder, "export --file VIZORA.DAT --format json");
  EXPECT_EQ(json.status, 0);
  EXPECT_THAT(json.out, HasSubstr(R"("ratio_e":0.60,)"));
  EXPECT_THAT(json.out, HasSubstr(R"("levels":[-2,-2,0,-2],"station":"","rating_1":3,)"));
  const auto exact = RunTool(folder, "export --file VIZORA.DAT --format json --numbers exact");
  // floor(0.6 * 2^40) / 2^40
  EXPECT_THAT(exact.out,
              HasSubstr(R"("ratio_e":{"text":"0.60","exact":"0.5999999999994543031789362430572509765625"})"));

  std::string damaged = AllThrees;
  damaged[47] = '\0';
  folder.Write("VIZORA.DAT", damaged);
  const auto row = RunTool(folder, "export --dir .").out;
  const std::string last = row.substr(row.find('\n') + 1);
  // every column, empty but for the first three and the ratings that are ratings
  EXPECT_EQ(std::count(last.begin(), last.end(), ','), 3 + 54 + 4 - 1 + StationAndRatings);
  EXPECT_THAT(last, HasSubstr(",true,,"));
  EXPECT_EQ(last.substr(last.size() - 6), ",3,3,\n");
}

// A thousand testings from a fixed generator: the extremes, every rating at every
// place, and now and then a damaged record.
std::string ThousandTestings() {
  std::string archive;
  std::uint32_t state = 12345;
  for (int testing = 0; testing < 1000; ++testing) {
    for (int n = 0; n < 48; ++n) {
      state = state * 1103515245U + 12345U;
      const int rating = testing < 5 ? testing + 1 : static_cast<int>(1 + (state >> 16) % 5);
      archive += static_cast<char>(rating);
    }
    if (testing % 97 == 50)
      archive[archive.size() - 1 - static_cast<std::size_t>(testing % 48)] = testing % 2 ? '\0' : '\6';
  }
  return archive;
}

// The export as it was before stations had ids: each row without its last
// cells (CSV) or members (JSON, from the station's on), its damage mark yes or no.
std::string WithoutStationAndRatings(const std::string& text, testing_support::Format format) {
  std::string old;
  for (std::string line : testing_support::Lines(text)) {
    if (format == testing_support::Format::Csv) {
      std::size_t cut = line.size();
      for (int cell = 0; cell < StationAndRatings; ++cell) cut = line.rfind(',', cut - 1);
      line.erase(cut);
      for (const auto& [now, before] : {std::pair{",false,", ",no,"}, std::pair{",true,", ",yes,"}})
        if (const std::size_t at = line.find(now); at != std::string::npos && at == line.find(',', line.find(',') + 1))
          line.replace(at, std::string_view(now).size(), before);
    } else if (const std::size_t station = line.find(",\"station\":"); station != std::string::npos) {
      line.erase(station, line.rfind('}') - station);
    }
    old += line + "\n";
  }
  return old;
}

std::string Sha256(const TempFolder& folder, const std::string& text) {
  folder.Write("digest.in", text);
  return testing_support::RunCommand("sha256sum '" + (folder.Path() / "digest.in").string() + "'").output.substr(0, 64);
}

// The exports of the thousand testings, byte for byte as first released (but for
// the ten damaged records, whose ratings now show their bytes, "[06]" where "?"
// stood, and whose CSV rows keep every column, empty where there is no score),
// once the station's id and the ratings one by one are cut off and the damage
// mark is said as it was, the JSON's numbers exact: their size and SHA-256 digest.
TEST(ArchiveTool, ExportsAThousandTestingsByteForByteAsBefore) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", ThousandTestings());
  const auto csv = RunTool(folder, "export --dir .");
  const auto json = RunTool(folder, "export --dir . --format json --numbers exact");
  ASSERT_EQ(csv.status, 0);
  ASSERT_EQ(json.status, 0);
  // Which testing and value broke, where the digests below would only say that one did.
  const std::string bytes = ThousandTestings();
  std::vector<vizora::AnswerRecord> records(bytes.size() / vizora::PortraitCount);
  for (std::size_t r = 0; r < records.size(); ++r)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(r * vizora::PortraitCount), vizora::PortraitCount,
                records[r].begin());
  EXPECT_EQ(
      testing_support::FirstDifference(testing_support::Lines(csv.out),
                                       testing_support::PlainCsvLines(records, nullptr), testing_support::Format::Csv),
      "");
  EXPECT_EQ(testing_support::FirstDifference(testing_support::Lines(json.out),
                                             testing_support::PlainJsonLines(records, nullptr, true),
                                             testing_support::Format::Json),
            "");
  const std::string oldCsv = WithoutStationAndRatings(csv.out, testing_support::Format::Csv);
  const std::string oldJson = WithoutStationAndRatings(json.out, testing_support::Format::Json);
  EXPECT_EQ(oldCsv.size(), 362153U);
  EXPECT_EQ(Sha256(folder, oldCsv), "99a47dd9ddcc67d828288392e87d4c9370834f8d783379a0ff0cc7d47ba03fbb");
  EXPECT_EQ(oldJson.size(), 4164669U);
  EXPECT_EQ(Sha256(folder, oldJson), "96accc9dca294d808afcb9b71a834a91544f78dc46679bf71cb7430947c9958f");
}

// A log line of testing 2: participant "P,1" (a comma, so quoted in CSV),
// times 1000 + n and moves n mod 4.
std::string LogLineOfTestingTwo() {
  results::LoggedTesting t;
  t.testing = 2;
  t.participant = "P,1";
  t.start = "2026-12-22T10:00:00+01:00";
  t.end = "2026-12-22T10:05:00+01:00";
  t.machine = "at";
  t.station = "0.1.0";
  for (std::size_t n = 0; n < t.portraits.size(); ++n)
    t.portraits[n] = {static_cast<std::int64_t>(1001 + n), static_cast<std::int64_t>((n + 1) % 4),
                      results::AnswerInput::Key};
  return results::FormatLogLine(t);
}

TEST(ArchiveTool, ExportJoinsTheResearchLogAndSkipsItsDamagedLines) {
  TempFolder folder;
  std::string damaged = AllThrees;
  damaged[0] = '\7';
  folder.Write("VIZORA.DAT", AllThrees + AllThrees + damaged);
  folder.Write("vizora-log.jsonl", "{\"kind\":\"testing\",\"testing\":1,\"participant\n" + LogLineOfTestingTwo() +
                                       "\n" + results::FormatLogLine(results::LoggedReview{2, "T", ""}) + "\n");
  const auto csv = RunTool(folder, "export --format csv --log --dir .");
  EXPECT_EQ(csv.status, 0);
  EXPECT_THAT(csv.err, HasSubstr("vizora-log.jsonl:1: not a line of the research log; skipped")) << csv.err;
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < csv.out.size();) {
    const std::size_t end = csv.out.find('\n', at);
    rows.push_back(csv.out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(rows.size(), 4U);
  for (std::size_t r = 0; r < rows.size(); ++r)  // the participant's own comma in row 2 is quoted
    EXPECT_EQ(std::count(rows[r].begin(), rows[r].end(), ','),
              3 + 54 + 4 - 1 + 99 + StationAndRatings + LogFacts + (r == 2 ? 1 : 0))
        << rows[r];
  const std::string threes =
      ",,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3";
  EXPECT_THAT(rows[1], HasSubstr(std::string(99, ',') + threes + std::string(LogFacts, ',')));
  EXPECT_THAT(rows[2], HasSubstr(",\"P,1\",2026-12-22T10:00:00+01:00,2026-12-22T10:05:00+01:00,1001,1002,"));
  EXPECT_THAT(rows[2], HasSubstr(",2,3,0" + threes + ",at,,,0.1.0,key,key,"));
  EXPECT_EQ(rows[2].substr(rows[2].size() - 4), ",key");
  EXPECT_THAT(rows[3], HasSubstr(std::string(99, ',') + ",,,3,3,"));  // damaged, and no log line
  EXPECT_EQ(rows[3].substr(rows[3].size() - LogFacts), std::string(LogFacts, ','));

  const auto json = RunTool(folder, "export --format json --log --file VIZORA.DAT");
  EXPECT_EQ(json.status, 0);
  EXPECT_THAT(json.out, HasSubstr(R"("levels":[-2,-2,0,-2],"participant":null,"start":null,)"));
  EXPECT_THAT(json.out, HasSubstr(R"("participant":"P,1","start":"2026-12-22T10:00:00+01:00",)"));
  EXPECT_THAT(json.out, HasSubstr(R"("rt_48":1048,"moves_1":1,)"));
  EXPECT_THAT(json.out, HasSubstr(R"("damaged":true,"participant":null,)"));
  EXPECT_THAT(json.out, HasSubstr(R"("rating_1":null,"rating_2":3,)"));
  EXPECT_THAT(
      json.out,
      HasSubstr(
          R"("machine":"at","vizora_pic_sha256":"","vizora_txt_sha256":"","station_version":"0.1.0","input_1":"key",)"));

  const auto show = RunTool(folder, "show 2 --dir .");
  EXPECT_EQ(show.status, 0);
  EXPECT_THAT(show.out, HasSubstr("\nparticipant  P,1\n"));
  EXPECT_THAT(show.out, HasSubstr("\n   1001   1002"));
  EXPECT_THAT(show.out, HasSubstr("\nreviewed     T\n"));
  EXPECT_THAT(RunTool(folder, "show 1 --dir .").out, Not(HasSubstr("participant")));
}

// Testing 1 stored without its line, recovered after testing 2's line, and a line
// that a station is writing at this moment: show says the facts were lost, the
// export leaves the log's columns empty, and the unfinished line is no damage.
TEST(ArchiveTool, ShowsARecoveredLineAndExportsItWithoutFacts) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", AllThrees + AllThrees + AllThrees);
  folder.Write("vizora-log.jsonl",
               LogLineOfTestingTwo() + "\n" +
                   R"({"kind":"testing","testing":1,"recovered":true,"machine":"xt","station":"0.2.0"})" + "\n" +
                   results::FormatLogLine(results::LoggedReview{1, "T", ""}) + "\n" +
                   R"({"kind":"testing","testing":3,"parti)");
  const auto show = RunTool(folder, "show 1 --dir .");
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.err, "");
  EXPECT_THAT(show.out, HasSubstr("\n\nrecovered    stored without its line in the log; its facts were lost\n"
                                  "machine      xt (of the run that found it)\n"
                                  "station      0.2.0 (of the run that found it)\n"
                                  "reviewed     T\n"))
      << show.out;
  EXPECT_THAT(RunTool(folder, "show 3 --dir .").out, Not(HasSubstr("participant")));

  const auto csv = RunTool(folder, "export --log --dir .");
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.err, "");
  const std::string first = csv.out.substr(csv.out.find('\n') + 1, csv.out.find("\n2,") - csv.out.find('\n') - 1);
  EXPECT_THAT(first, HasSubstr(",-2" + std::string(99, ',') + ",,3,3,"));
  EXPECT_EQ(first.substr(first.size() - LogFacts), std::string(LogFacts, ','));
  EXPECT_THAT(csv.out, HasSubstr(",\"P,1\",2026-12-22T10:00:00+01:00,"));
  const auto json = RunTool(folder, "export --log --dir . --format json");
  EXPECT_EQ(json.err, "");
  EXPECT_THAT(json.out, HasSubstr(R"({"testing":1,)"));
  EXPECT_THAT(json.out, HasSubstr(R"("levels":[-2,-2,0,-2],"participant":null,"start":null,"end":null,"rt_1":null,)"));
  EXPECT_THAT(json.out, HasSubstr(R"("participant":"P,1",)"));
}

// A participant code that a spreadsheet would take as a formula stays text: a
// single quote before it, inside the quotes where the cell needs them.
TEST(CsvCell, KeepsWhatASpreadsheetWouldCalculateAsText) {
  struct Case {
    std::string text, cell;
  };
  for (const Case& c : {Case{"=1+1", "'=1+1"}, Case{"+x", "'+x"}, Case{"-x", "'-x"}, Case{"@x", "'@x"},
                        Case{"a=b", "a=b"}, Case{"=a,b", "\"'=a,b\""}, Case{"P,1", "\"P,1\""}, Case{"", ""}})
    EXPECT_EQ(results::CsvCell(c.text), c.cell) << c.text;
}

TEST(ArchiveTool, ExportKeepsFormulaLikeParticipantsAsTextAndNumbersAsTheyAre) {
  TempFolder folder;
  const std::vector<std::string> participants = {"=1+1", "+x", "-x", "@x", "a=b"};
  std::string archive, log;
  for (std::size_t n = 0; n < participants.size(); ++n) {
    archive += AllThrees;
    results::LoggedTesting t;
    t.testing = static_cast<std::int64_t>(n + 1);
    t.participant = participants[n];
    log += results::FormatLogLine(t) + "\n";
  }
  folder.Write("VIZORA.DAT", archive);
  folder.Write("vizora-log.jsonl", log);
  const auto csv = RunTool(folder, "export --format csv --log --dir .");
  ASSERT_EQ(csv.status, 0) << csv.err;
  for (const char* cells : {",-0.10,-2,-2,0,-2,'=1+1,,,", ",-2,'+x,,,", ",-2,'-x,,,", ",-2,'@x,,,", ",-2,a=b,,,"})
    EXPECT_THAT(csv.out, HasSubstr(cells)) << cells;
  const auto json = RunTool(folder, "export --format json --log --dir .");
  EXPECT_THAT(json.out, HasSubstr(R"("participant":"=1+1")"));
}

// Standard output to a full disk: each subcommand ends with status 1 and says
// why, whether its output fails in a long run of writes or in the last flush.
TEST(ArchiveTool, OutputToAFullDiskEndsWithStatusOneAndSaysWhy) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", ThousandTestings());
  for (const char* arguments : {"export --dir .", "export --format json --dir .", "list --dir .", "show 1 --dir .",
                                "score 333333333333333333333333333333333333333333333333", "--help"}) {
    const auto run = RunTool(folder, std::string(arguments) + " >/dev/full");
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_EQ(run.err, "vizora-archive: cannot write standard output (/dev/full): No space left on device\n")
        << arguments;
  }
}

// A reader that has what it wanted (`| head`) closes the pipe: the export stops
// with status 1 and says nothing, as Unix tools do. The thousand testings are far
// more than a pipe holds, so the pipe is closed while the export still writes.
TEST(ArchiveTool, AnExportIntoAClosedPipeEndsQuietlyWithStatusOne) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", ThousandTestings());
  for (const char* format : {"csv", "json"}) {
    const std::string command = "cd '" + folder.Path().string() +
                                "' && { timeout 60 '" VIZORA_ARCHIVE "' export --dir . --format " + format +
                                " 2>stderr.txt; echo $? >status.txt; } | head -c 10";
    const auto run = testing_support::RunCommand(command);
    EXPECT_EQ(run.output.size(), 10U) << format;
    EXPECT_EQ(folder.Read("status.txt"), "1\n") << format;
    EXPECT_EQ(folder.Read("stderr.txt"), "") << format;
  }
}

// A chart that cannot be written whole (here past the file size limit) is not
// written at all, and the tool says so with status 1.
TEST(ArchiveTool, AChartThatCannotBeWrittenWholeEndsWithStatusOne) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", AllThrees);
  for (const char* chart : {"chart.png", "chart.svg"}) {
    const std::string command = "cd '" + folder.Path().string() +
                                "' && (trap '' XFSZ; ulimit -f 1; exec '" VIZORA_ARCHIVE "' chart 1 --dir . -o " +
                                chart + ") 2>&1";
    const auto run = testing_support::RunCommand(command);
    EXPECT_EQ(run.status, 1) << chart;
    EXPECT_EQ(run.output, std::string("vizora-archive: cannot write ") + chart + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / chart)) << chart;
  }
}

// Two station directories whose testings are numbered 1 to 3 each, and an archive
// elsewhere beside its own id: one table of all, each row with its station's id.
TEST(ArchiveTool, ExportsTheTestingsOfEveryArchiveNamedAsOneTable) {
  TempFolder folder;
  const std::string ids[] = {"6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f", "0a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d"};
  for (const char* station : {"one", "two"}) {
    std::filesystem::create_directory(folder.Path() / station);
    folder.Write(std::string(station) + "/VIZORA.DAT", AllThrees + AllThrees + AllThrees);
    folder.Write(std::string(station) + "/vizora-station-id", ids[station[0] == 't'] + "\n");
  }
  const auto csv = RunTool(folder, "export --dir one --file two/VIZORA.DAT");
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto rows = testing_support::Lines(csv.out);
  ASSERT_EQ(rows.size(), 7U);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].rfind(std::to_string((r - 1) % 3 + 1) + ",", 0), 0U) << rows[r];
    EXPECT_THAT(rows[r], HasSubstr("," + ids[r > 3] + ",3,3,")) << r;
  }
  const auto json = RunTool(folder, "export --format json --dir two --dir one");
  EXPECT_THAT(json.out, HasSubstr(R"("station":")" + ids[1]));
  EXPECT_LT(json.out.find(ids[1]), json.out.find(ids[0]));  // in the order named
  EXPECT_EQ(testing_support::Lines(RunTool(folder, "export --shape long --dir one --dir two").out).size(), 1 + 6 * 48U);
}

TEST(ArchiveTool, RefusesWhatItCannotDoWithTheReason) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", AllThrees);
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  };
  for (const Case& c :
       {Case{"list --dir . --dir .", 2, "only export reads more than one archive"},
        Case{"export --include-aborted --dir .", 2, "--include-aborted is for --shape long"},
        Case{"export --shape tall --dir .", 2, "--shape"}, Case{"export --numbers round --dir .", 2, "--numbers"}}) {
    const auto run = RunTool(folder, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_THAT(run.err, HasSubstr(c.says)) << c.arguments;
  }
  folder.Write("vizora-station-id", "not an id\n");
  const auto run = RunTool(folder, "export --dir .");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("vizora-station-id: the station's id is not one line of a random UUID"));
}

TEST(ArchiveTool, LogListsEveryRunOfTheStation) {
  TempFolder folder;
  results::LoggedAborted aborted;
  aborted.participant = "P9";
  aborted.start = "S";
  aborted.end = "E";
  aborted.ended = "esc";
  aborted.portrait = 2;
  folder.Write("vizora-log.jsonl", LogLineOfTestingTwo() + "\n" + results::FormatLogLine(aborted) + "\n");
  const auto run = RunTool(folder, "log --dir .");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "testing\tparticipant\tstart\tend\tended\n"
            "2\tP,1\t2026-12-22T10:00:00+01:00\t2026-12-22T10:05:00+01:00\tstored\n"
            "-\tP9\tS\tE\tesc\n");
  std::filesystem::remove(folder.Path() / "vizora-log.jsonl");
  EXPECT_EQ(RunTool(folder, "log --dir .").out, "testing\tparticipant\tstart\tend\tended\n");  // no run yet
  std::filesystem::create_directory(folder.Path() / "vizora-log.jsonl");
  const auto unreadable = RunTool(folder, "log --dir .");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_THAT(unreadable.err, HasSubstr("cannot read the research log"));
}

}  // namespace
