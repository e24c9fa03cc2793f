#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/plain_export.h"
#include "support/temp_folder.h"
#include "results/archive_file.h"
#include "results/export.h"

namespace {

using vizora::AnswerRecord;

enum class Format { Csv, Json };

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line's cells, or a JSON object's members: split at the commas outside
// quotes (and in JSON outside the members' own braces and brackets).
std::vector<std::string> Cells(const std::string& line, Format format) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  int depth = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && format == Format::Json && c == '\\') {
      cells.back() += line.substr(i++, 2);
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && format == Format::Json && (c == '{' || c == '[')) ++depth;
    if (!quoted && format == Format::Json && (c == '}' || c == ']')) --depth;
    if (!quoted && c == ',' && depth == (format == Format::Json ? 1 : 0)) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// The first place where the fast export and the plain writer part, named by its
// line and its column (or member), or nothing where they agree.
std::string FirstDifference(const std::vector<std::string>& fast, const std::vector<std::string>& plain,
                            Format format) {
  const std::vector<std::string> names = Cells(plain.front(), format);
  for (std::size_t line = 0; line < std::min(fast.size(), plain.size()); ++line) {
    if (fast[line] == plain[line]) continue;
    const std::vector<std::string> fastCells = Cells(fast[line], format), plainCells = Cells(plain[line], format);
    std::ostringstream where;
    where << "line " << line + 1 << " (testing " << line << "), ";
    for (std::size_t cell = 0; cell < std::max(fastCells.size(), plainCells.size()); ++cell) {
      const std::string got = cell < fastCells.size() ? fastCells[cell] : "(none)";
      const std::string want = cell < plainCells.size() ? plainCells[cell] : "(none)";
      if (got == want) continue;
      if (format == Format::Csv) where << "column " << (cell < names.size() ? names[cell] : std::to_string(cell + 1));
      else where << "member " << cell + 1;
      where << ": the export wrote " << got << ", the plain writer " << want;
      return where.str();
    }
    return where.str().append("the lines' ends differ");
  }
  if (fast.size() == plain.size()) return "";
  std::ostringstream counts;
  counts << "the export wrote " << fast.size() << " lines, the plain writer " << plain.size();
  return counts.str();
}

// An archive's whole records exported both ways, compared line by line.
std::string ExportDifference(const std::string& bytes, Format format, const results::ResearchLog* log = nullptr) {
  const testing_support::TempFolder folder;
  folder.Write("VIZORA.DAT", bytes);
  auto archive = results::ArchiveReader::Open(folder.Path() / "VIZORA.DAT");
  std::optional<results::LogJoin> join;
  if (log != nullptr) join.emplace(testing_support::JoinOf(*log, folder.Path() / "vizora-log.jsonl"));
  std::ostringstream out;
  if (format == Format::Csv) results::ExportCsv(*archive, out, join ? &*join : nullptr);
  else results::ExportJson(*archive, out, join ? &*join : nullptr);
  std::vector<AnswerRecord> records(bytes.size() / vizora::PortraitCount);
  for (std::size_t r = 0; r < records.size(); ++r)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(r * vizora::PortraitCount), vizora::PortraitCount,
                records[r].begin());
  return FirstDifference(Lines(out.str()), format == Format::Csv ? testing_support::PlainCsvLines(records, log)
                                                                  : testing_support::PlainJsonLines(records, log),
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
      for (std::size_t n = 1; n <= std::size_t{vizora::PortraitCount}; ++n) bytes[bytes.size() - n] = static_cast<char>(random());
  }
  return bytes;
}

TEST(Export, WritesEveryLineAsThePlainWriterDoes) {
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
    logged.portraits[n] = {1000 + static_cast<std::int64_t>(n), 1};
  log.testings[4] = logged;
  log.testings[4].testing = 4;
  for (const Format format : {Format::Csv, Format::Json})
    EXPECT_EQ(ExportDifference(RandomAndDamaged(60, 5), format, &log), "");
}

}  // namespace
