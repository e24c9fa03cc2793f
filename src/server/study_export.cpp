#include "server/study_export.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "results/archive_file.h"
#include "results/export.h"
#include "results/log_join.h"
#include "results/research_log.h"

namespace server {

namespace {

constexpr int DataError = 1;

// A folder of the system's temporary directory that is gone with it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "vizora-server-export-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder for the export");
    path_ = name;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The testing's log line numbered as its record in the archive; nothing where its
// facts are not known.
std::optional<std::string> StudyLogLine(const StoredTesting& testing, std::int64_t record) {
  if (!testing.logLine) return std::nullopt;
  auto line = results::ParseLogLine(*testing.logLine);
  auto* logged = line ? std::get_if<results::LoggedTesting>(&*line) : nullptr;
  if (!logged) return std::nullopt;
  logged->testing = record;
  if (!logged->recovered) logged->participant = testing.participant;
  return results::FormatLogLine(*line);
}

void WriteArchiveAndLog(const std::vector<StoredTesting>& testings, const std::filesystem::path& archive,
                        const std::filesystem::path& log) {
  std::ofstream records(archive, std::ios::binary);
  std::ofstream lines(log, std::ios::binary);
  records << StudyArchive(testings);
  lines << StudyLog(testings);
  records.close();
  lines.close();
  if (!records || !lines) throw std::runtime_error("cannot write the temporary files of the export");
}

}  // namespace

std::string StudyArchive(const std::vector<StoredTesting>& testings) {
  std::string records;
  for (const StoredTesting& testing : testings)
    for (const char digit : testing.ratings) records += static_cast<char>(digit - '0');
  return records;
}

std::string StudyLog(const std::vector<StoredTesting>& testings) {
  // A participant's withdrawal leaves a gap in the study's numbers; the archive
  // has none, so its records and their lines are numbered as they follow.
  std::string lines;
  std::int64_t record = 0;
  for (const StoredTesting& testing : testings)
    if (const auto line = StudyLogLine(testing, ++record)) lines += *line + "\n";
  return lines;
}

int ExportStudy(Store& store, std::int64_t study, const std::string& format, bool withLog, std::ostream& out,
                std::ostream& err) {
  if (!store.StudyData(study)) {
    err << "vizora-server: there is no study " << study << "\n";
    return DataError;
  }
  const ScratchFolder scratch;
  const auto archiveFile = scratch.Path() / "VIZORA.DAT";
  const auto logFile = scratch.Path() / std::string(results::ResearchLogName);
  WriteArchiveAndLog(store.Testings(study), archiveFile, logFile);
  auto archive = results::ArchiveReader::Open(archiveFile);
  if (!archive) throw std::runtime_error("cannot read the temporary archive of the export");
  std::optional<results::LogJoin> log;
  if (withLog)
    log.emplace(logFile, [&err](const std::string& warning) { err << "vizora-server: " << warning << "\n"; });
  results::LogJoin* joined = log ? &*log : nullptr;
  if (format == "json") results::ExportJson(*archive, out, joined);
  else results::ExportCsv(*archive, out, joined);
  return 0;
}

}  // namespace server
