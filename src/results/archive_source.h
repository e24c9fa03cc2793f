#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "results/archive_file.h"
#include "results/export.h"
#include "results/log_join.h"

namespace results {

// A station's archive and the research log beside it, as a station directory
// keeps them: the archive read in order, the log line by line and only when
// asked, so that neither is held in memory.
class ArchiveSource final : public ExportSource {
 public:
  ArchiveSource(ArchiveReader archive, std::filesystem::path logFile, std::string stationId, LogWarning warn);

  std::string StationId() const override { return stationId_; }
  bool NextRecord(vizora::AnswerRecord& record) override { return archive_.Next(record); }
  const LoggedTesting* LoggedLine(std::int64_t testing) override;
  void FinishLog() override;
  void EachAborted(const std::function<void(const LoggedAborted&)>& take) override;

 private:
  ArchiveReader archive_;
  std::filesystem::path logFile_;
  std::string stationId_;
  LogWarning warn_;
  std::optional<LogJoin> join_;
};

}  // namespace results
