#include "station/log/log_reconciliation.h"

#include <cstdint>
#include <string>
#include <vector>

#include "results/archive_file.h"
#include "results/research_log_reader.h"
#include "vizora/archive/result_archive.h"

namespace station {

namespace {

// Recovered lines are written in batches, each whole and on the disk, so that an
// archive of many testings without a log takes neither much memory nor a write a line.
constexpr std::size_t LinesABatch = 1024;

// The testings the archive holds: its whole records; none when there is no archive
// the PC could open.
std::size_t StoredTestings(const pc::DosFiles& files) {
  const auto archive = files.HostFile(vizora::ArchiveName);
  const auto* path = std::get_if<std::filesystem::path>(&archive);
  const auto reader = path != nullptr ? results::ArchiveReader::Open(*path) : std::nullopt;
  return reader ? static_cast<std::size_t>(reader->Testings()) : 0;
}

// Which of testings 1 to stored have a line in the log, at index testing - 1;
// nothing when the log cannot be read.
std::optional<std::vector<bool>> LoggedTestings(const std::filesystem::path& file, std::size_t stored) {
  std::string problem;
  auto reader = results::ResearchLogReader::Open(file, problem);
  if (!reader) return std::nullopt;
  std::vector<bool> logged(stored, false);
  for (results::ReadLogLine entry; reader->Next(entry);) {
    const auto line = results::ParseLogLine(entry.text);
    const auto* testing = line ? std::get_if<results::LoggedTesting>(&*line) : nullptr;
    if (testing != nullptr && static_cast<std::uint64_t>(testing->testing) <= stored)
      logged[static_cast<std::size_t>(testing->testing - 1)] = true;
  }
  return logged;
}

}  // namespace

void ReconcileResearchLog(ResearchLogFile& log, const pc::DosFiles& files, std::string_view machine,
                          std::string_view station, std::string_view stationId) {
  log.CutUnfinishedLine();
  const std::size_t stored = StoredTestings(files);
  const auto logged = LoggedTestings(log.File(), stored);
  if (!logged) return;
  results::LoggedTesting recovered;
  recovered.recovered = true;
  recovered.machine = machine;
  recovered.station = station;
  recovered.stationId = stationId;
  std::string lines;
  std::size_t batched = 0;
  for (std::size_t testing = 1; testing <= stored; ++testing) {
    if ((*logged)[testing - 1]) continue;
    recovered.testing = static_cast<std::int64_t>(testing);
    lines += results::FormatLogLine(recovered) + "\n";
    if (++batched == LinesABatch) {
      log.AppendLines(lines);
      lines.clear();
      batched = 0;
    }
  }
  if (!lines.empty()) log.AppendLines(lines);
}

}  // namespace station
