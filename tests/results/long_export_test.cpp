/*
 * Tests the export of testings held in memory: a row for each portrait in CSV and JSON, runs
 * aborted, damaged ratings, two stations in one table, and the same output as from an archive with
 * its log. Record and Logged derive ratings, times and moves from the numbers of testing and
 * portrait, so an expected cell can be worked out by hand. Station gathers this data, HeldTestings
 * offers it as a source, and Exported runs the export into a string, which most checks split into
 * lines.
 */
#include "results/long_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "results/archive_source.h"
#include "results/export.h"
#include "results/held_testings.h"
#include "support/export_difference.h"
#include "support/temp_folder.h"

namespace {

using results::ExportFormat;
using results::ExportOptions;
using results::ExportShape;
using ::testing::HasSubstr;
using testing_support::Lines;
using testing_support::TempFolder;

constexpr const char* FirstStation = "6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f";
constexpr const char* SecondStation = "0a1b2c3d-4e5f-4a6b-9c7d-8e9f0a1b2c3d";

// The ratings run through 1 to 5 in turn, shifted by first: Record(1) rates portrait 1 with 1 + 2
// % 5 = 3 and portrait 5 with 1 + 6 % 5 = 2.
vizora::AnswerRecord Record(int first) {
  vizora::AnswerRecord record{};
  for (int n = 1; n <= vizora::PortraitCount; ++n) record[n] = static_cast<std::uint8_t>(1 + (first + n) % 5);
  return record;
}

// Testing n of a station, logged: participant Pn, each portrait's time n * 1000
// plus its number, its moves its number mod 3, by key and now and then by touch.
results::LoggedTesting Logged(std::int64_t testing, const std::string& stationId = "") {
  results::LoggedTesting t;
  t.testing = testing;
  t.participant = "P" + std::to_string(testing);
  // The number becomes the last digit of the minutes, so the start is a well-formed time only for
  // testings 0 to 9.
  t.start = "2026-12-22T10:0" + std::to_string(testing) + ":00+01:00";
  t.machine = "xt";
  t.station = "0.1.0";
  t.stationId = stationId;
  for (std::size_t n = 0; n < t.portraits.size(); ++n)
    t.portraits[n] = {testing * 1000 + static_cast<std::int64_t>(n + 1), static_cast<std::int64_t>((n + 1) % 3),
                      n % 5 == 4 ? results::AnswerInput::Touch : results::AnswerInput::Key};
  return t;
}

// The comma in the participant forces the CSV writer to quote that cell. The run stopped at
// portrait 3 with two ratings given, so it exports as two rows.
results::LoggedAborted Aborted() {
  results::LoggedAborted a;
  a.participant = "Q,1";
  a.start = "2026-12-22T11:00:00+01:00";
  a.ended = "esc";
  a.portrait = 3;
  a.ratings = "52";
  a.portraits[0] = {700, 1, results::AnswerInput::Key};
  a.portraits[1] = {800, 0, results::AnswerInput::Touch};
  return a;
}

std::string Exported(std::vector<results::ExportSource*> sources, ExportOptions options) {
  std::ostringstream out;
  results::Export(sources, options, out);
  return out.str();
}

// One station's three testings, the second without its line, and a run aborted.
struct Station {
  std::vector<results::HeldTesting> testings;
  std::vector<results::LoggedAborted> aborted{Aborted()};
  // Testing n gets Record(first + n), so the argument shifts the ratings of the whole station.
  // Testing 2 goes without a logged line, which gives the tests rows whose log cells are empty.
  explicit Station(int first) {
    for (std::int64_t n = 1; n <= 3; ++n)
      testings.push_back({Record(first + static_cast<int>(n)), n == 2 ? std::nullopt : std::optional(Logged(n))});
  }
};

TEST(LongExport, WritesARowForEachPortraitOfEachTesting) {
  const Station station(0);
  results::HeldTestings source(FirstStation, station.testings, station.aborted);
  const std::vector<std::string> rows = Lines(Exported({&source}, {.shape = ExportShape::Long}));
  // After the header, portrait p of testing t stands at row (t - 1) * 48 + p: row 49 is testing
  // 2's first portrait, and row 144 is testing 3's last.
  ASSERT_EQ(rows.size(), 1 + 3 * 48U);
  EXPECT_EQ(rows[0], "station,testing,participant,start,portrait,rating,rt_ms,moves,input,aborted");
  EXPECT_EQ(rows[1], std::string(FirstStation) + ",1,P1,2026-12-22T10:01:00+01:00,1,3,1001,1,key,false");
  EXPECT_EQ(rows[5], std::string(FirstStation) + ",1,P1,2026-12-22T10:01:00+01:00,5,2,1005,2,touch,false");
  EXPECT_EQ(rows[49], std::string(FirstStation) + ",2,,,1,4,,,,false");  // no line: the log's cells empty
  EXPECT_EQ(rows[144], std::string(FirstStation) + ",3,P3,2026-12-22T10:03:00+01:00,48,2,3048,0,key,false");
}

TEST(LongExport, TheRunsAbortedFollowWhereAskedForAndNeverInTheWideRows) {
  const Station station(0);
  results::HeldTestings source(FirstStation, station.testings, station.aborted);
  const std::vector<std::string> rows =
      Lines(Exported({&source}, {.shape = ExportShape::Long, .includeAborted = true}));
  ASSERT_EQ(rows.size(), 1 + 3 * 48U + 2);  // a row for each portrait answered
  // A run aborted has no testing number, so the second cell is empty. The two digits of its
  // ratings, 5 and 2, become the rating cells of two rows.
  EXPECT_EQ(rows[145], std::string(FirstStation) + ",,\"Q,1\",2026-12-22T11:00:00+01:00,1,5,700,1,key,true");
  EXPECT_EQ(rows[146], std::string(FirstStation) + ",,\"Q,1\",2026-12-22T11:00:00+01:00,2,2,800,0,touch,true");

  results::HeldTestings json(FirstStation, station.testings, station.aborted);
  const std::vector<std::string> objects =
      Lines(Exported({&json}, {.format = ExportFormat::Json, .shape = ExportShape::Long, .includeAborted = true}));
  // There is no header line in this format, so each object stands one place earlier than its CSV
  // row: 48 is testing 2's first portrait, and 145 is the second answer of the run aborted.
  ASSERT_EQ(objects.size(), 3 * 48U + 2);
  EXPECT_EQ(objects[0], std::string(R"({"station":")") + FirstStation +
                            R"(","testing":1,"participant":"P1","start":"2026-12-22T10:01:00+01:00","portrait":1,)"
                            R"("rating":3,"rt_ms":1001,"moves":1,"input":"key","aborted":false})");
  EXPECT_EQ(objects[48], std::string(R"({"station":")") + FirstStation +
                             R"(","testing":2,"participant":null,"start":null,"portrait":1,)"
                             R"("rating":4,"rt_ms":null,"moves":null,"input":null,"aborted":false})");
  EXPECT_THAT(objects[145], HasSubstr(R"("testing":null,"participant":"Q,1",)"));
  EXPECT_THAT(objects[145], HasSubstr(R"("aborted":true})"));
}

// A damaged record's byte outside 1..5 is no rating: an empty cell, a null.
TEST(LongExport, ADamagedRecordsByteIsNoRating) {
  std::vector<results::HeldTesting> testings{{Record(0), std::nullopt}};
  testings[0].record[2] = 7;
  results::HeldTestings csv(FirstStation, testings, {});
  // Read cell by cell: testing 1, no participant, no start, portrait 2, then rating, time, moves
  // and input all empty. The rating is empty because of the byte 7, the others because the testing
  // has no logged line.
  EXPECT_THAT(Exported({&csv}, {.shape = ExportShape::Long}), HasSubstr(",1,,,2,,,,,false\n"));
  results::HeldTestings json(FirstStation, testings, {});
  EXPECT_THAT(Exported({&json}, {.format = ExportFormat::Json, .shape = ExportShape::Long}),
              HasSubstr(R"("portrait":2,"rating":null,)"));
}

// Two stations whose testings are numbered 1 to 3 each: one table of six rows,
// told apart by their stations' ids; a line that names its station is that one's.
TEST(Export, TheTestingsOfTwoStationsAreOneTable) {
  const Station first(0), second(2);
  Station named(1);
  named.testings[0].logged->stationId = "a line's own";
  for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Json}) {
    results::HeldTestings one(FirstStation, first.testings, {}), two(SecondStation, second.testings, {});
    const std::string wide = Exported({&one, &two}, {.format = format});
    const std::vector<std::string> rows = Lines(wide);
    ASSERT_EQ(rows.size(), format == ExportFormat::Csv ? 7U : 8U);  // a header, or the list's brackets
    for (std::size_t r = 1; r <= 6; ++r) {
      EXPECT_EQ(rows[r].rfind(format == ExportFormat::Csv ? std::to_string((r - 1) % 3 + 1) + ","
                                                          : "{\"testing\":" + std::to_string((r - 1) % 3 + 1) + ",",
                              0),
                0U)
          << rows[r];
      EXPECT_THAT(rows[r], HasSubstr(r <= 3 ? FirstStation : SecondStation)) << r;
    }
    results::HeldTestings three(SecondStation, named.testings, {});
    // Only with the log joined does a row show the station that its line names.
    EXPECT_THAT(Exported({&three}, {.format = format, .log = true}), HasSubstr("a line's own"));
    EXPECT_THAT(Exported({&three}, {.format = format}), ::testing::Not(HasSubstr("a line's own")));
  }
  results::HeldTestings one(FirstStation, first.testings, {}), two(SecondStation, second.testings, {});
  // A single header serves both stations, followed by 48 rows for each of the six testings.
  EXPECT_EQ(Lines(Exported({&one, &two}, {.shape = ExportShape::Long})).size(), 1 + 6 * 48U);
}

// The study server's testings held in memory export as the same testings in a
// station's archive and log do, byte for byte, in every shape and format.
TEST(Export, TestingsHeldInMemoryExportAsAnArchiveAndItsLog) {
  const Station station(0);
  TempFolder folder;
  std::string archive, log;
  // The archive holds nothing but the records one after another, so a testing's number is its
  // place there. Testing 2 adds a record but no line to the log.
  for (const results::HeldTesting& held : station.testings) {
    archive.append(held.record.begin(), held.record.end());
    if (held.logged) log += results::FormatLogLine(*held.logged) + "\n";
  }
  log += results::FormatLogLine(station.aborted[0]) + "\n";
  folder.Write("VIZORA.DAT", archive);
  folder.Write("vizora-log.jsonl", log);
  for (const ExportOptions& options :
       {ExportOptions{.log = true}, ExportOptions{.format = ExportFormat::Json, .log = true},
        ExportOptions{.format = ExportFormat::Json, .numbers = results::ExportNumbers::Exact},
        ExportOptions{.shape = ExportShape::Long, .includeAborted = true},
        ExportOptions{.format = ExportFormat::Json, .shape = ExportShape::Long, .includeAborted = true}}) {
    // Both sources are made anew for each set of options, so no export starts from where an
    // earlier one left its source.
    results::HeldTestings held(FirstStation, station.testings, station.aborted);
    results::ArchiveSource stored(*results::ArchiveReader::Open(folder.Path() / "VIZORA.DAT"),
                                  folder.Path() / "vizora-log.jsonl", FirstStation, [](const std::string&) {});
    EXPECT_EQ(Exported({&held}, options), Exported({&stored}, options));
  }
}

}  // namespace
