#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "results/archive_file.h"
#include "results/archive_source.h"
#include "results/export.h"
#include "support/export_difference.h"
#include "support/plain_export.h"
#include "support/temp_folder.h"

namespace {

using vizora::AnswerRecord;

using testing_support::FirstDifference;
using testing_support::Format;
using testing_support::Lines;

constexpr const char* StationId = "6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f";

// An archive's whole records exported both ways, compared line by line; in JSON
// with the reals as plain numbers, or exact.
std::string ExportDifference(const std::string& bytes, Format format, const results::ResearchLog* log = nullptr,
                             bool exact = false) {
  const testing_support::TempFolder folder;
  folder.Write("VIZORA.DAT", bytes);
  if (log != nullptr) testing_support::WriteLog(*log, folder.Path() / "vizora-log.jsonl");
  results::ArchiveSource source(*results::ArchiveReader::Open(folder.Path() / "VIZORA.DAT"),
                                folder.Path() / "vizora-log.jsonl", StationId, [](const std::string&) {});
  results::ExportOptions options;
  options.format = format == Format::Csv ? results::ExportFormat::Csv : results::ExportFormat::Json;
  options.numbers = exact ? results::ExportNumbers::Exact : results::ExportNumbers::Plain;
  options.log = log != nullptr;
  std::ostringstream out;
  results::Export(source, options, out);
  std::vector<AnswerRecord> records(bytes.size() / vizora::PortraitCount);
  for (std::size_t r = 0; r < records.size(); ++r)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(r * vizora::PortraitCount), vizora::PortraitCount,
                records[r].begin());
  return FirstDifference(Lines(out.str()),
                         format == Format::Csv ? testing_support::PlainCsvLines(records, log, StationId)
                                               : testing_support::PlainJsonLines(records, log, exact, StationId),
                         format);
}

// Testings of random ratings, every one of them at every place, and damaged
// records among them: bytes just outside 1..5 and any byte at all.
std::string RandomAndDamaged(int testings, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes;
  for (int testing = 0; testing < testings; ++testing) {
    for (int n = 0; n < vizora::PortraitCount; ++n)
      bytes += static_cast<char>(testing < 5 ? testing + 1 : static_cast<int>(1 + random() % 5));
    if (testing % 7 == 6)
      bytes[bytes.size() - 1 - random() % 48] = static_cast<char>(std::array{0, 6, 255, 128}[random() % 4]);
    if (testing % 11 == 10)
      for (std::size_t n = 1; n <= std::size_t{vizora::PortraitCount}; ++n)
        bytes[bytes.size() - n] = static_cast<char>(random());
  }
  return bytes;
}

TEST(Export, WritesEveryLineAsThePlainWriterDoes) {
  EXPECT_EQ(ExportDifference(RandomAndDamaged(1500, 3), Format::Json, nullptr, true), "");
  for (const Format format : {Format::Csv, Format::Json}) {
    EXPECT_EQ(ExportDifference(RandomAndDamaged(1500, 3), format), "");
    EXPECT_EQ(ExportDifference("", format), "");
    // Stray bytes of an incomplete record past the last one.
    EXPECT_EQ(ExportDifference(RandomAndDamaged(40, 4) + "\1\2\3", format), "");
  }
}

TEST(Export, WritesEveryLineOfArchivesOfAnyBytesAsThePlainWriterDoes) {
  // Ratings with any byte at all in one place of 64: about half the records damaged, many in several places.
  std::mt19937 random(8);
  std::string bytes(300 * vizora::PortraitCount, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() % 64 != 0 ? 1 + random() % 5 : random());
  for (const Format format : {Format::Csv, Format::Json}) EXPECT_EQ(ExportDifference(bytes, format), "");
}

TEST(Export, JoinsTheLogAsThePlainWriterDoes) {
  results::ResearchLog log;
  results::LoggedTesting& logged = log.testings[2];
  logged.testing = 2;
  logged.participant = "P,\"1\"";
  logged.start = "2026-12-22T10:00:00+01:00";
  for (std::size_t n = 0; n < logged.portraits.size(); n += 2)
    logged.portraits[n] = {1000 + static_cast<std::int64_t>(n), 1, results::AnswerInput::Key};
  log.testings[4] = logged;
  log.testings[4].testing = 4;
  log.testings[4].stationId = "a line's own station";  // a line that names its station is that station's row
  log.testings[4].machine = "at";
  for (const Format format : {Format::Csv, Format::Json})
    EXPECT_EQ(ExportDifference(RandomAndDamaged(60, 5), format, &log), "");
  EXPECT_EQ(ExportDifference(RandomAndDamaged(60, 5), Format::Json, &log, true), "");
}

}  // namespace
