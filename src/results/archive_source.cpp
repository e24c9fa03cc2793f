/*
 * Feeds an export from a station's archive and its research log, creating the log join only when a
 * caller first needs it.
 */
#include "results/archive_source.h"

#include <utility>

#include "results/research_log_reader.h"

namespace results {

ArchiveSource::ArchiveSource(ArchiveReader archive, std::filesystem::path logFile, std::string stationId,
                             LogWarning warn)
    : archive_(std::move(archive)),
      logFile_(std::move(logFile)),
      stationId_(std::move(stationId)),
      warn_(std::move(warn)) {}

const LoggedTesting* ArchiveSource::LoggedLine(std::int64_t testing) {
  if (!join_) join_.emplace(logFile_, warn_);
  return join_->For(testing);
}

// Does nothing when no line was ever asked for; EachAborted then creates and finishes the join
// itself.
void ArchiveSource::FinishLog() {
  if (join_) join_->Finish();
}

void ArchiveSource::EachAborted(const std::function<void(const LoggedAborted&)>& take) {
  // The join has warned of the log's damaged lines already, or warns of them now.
  if (!join_) {
    join_.emplace(logFile_, warn_);
    join_->Finish();
  }
  std::string problem;
  // A second pass with its own reader, so the join's place in the log does not matter. A log that
  // cannot be opened yields no aborted testings.
  auto reader = ResearchLogReader::Open(logFile_, problem);
  if (!reader) return;
  for (ReadLogLine entry; reader->Next(entry);) {
    const auto line = ParseLogLine(entry.text);
    if (const auto* aborted = line ? std::get_if<LoggedAborted>(&*line) : nullptr) take(*aborted);
  }
}

}  // namespace results
