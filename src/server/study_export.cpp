#include "server/study_export.h"

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "results/archive_file.h"
#include "results/held_testings.h"
#include "results/research_log.h"

namespace server {

namespace {

constexpr int DataError = 1;

// The testing's log line numbered as its record (a participant's withdrawal
// leaves a gap in the study's numbers, the archive none) and for the participant
// the testing was sent for; nothing where its facts are not known.
std::optional<results::LoggedTesting> StudyLogLine(const StoredTesting& testing, std::int64_t record) {
  if (!testing.logLine) return std::nullopt;
  auto line = results::ParseLogLine(*testing.logLine);
  auto* logged = line ? std::get_if<results::LoggedTesting>(&*line) : nullptr;
  if (!logged) return std::nullopt;
  logged->testing = record;
  if (!logged->recovered) logged->participant = testing.participant;
  return std::move(*logged);
}

results::HeldTesting Held(const StoredTesting& testing, std::int64_t record) {
  const auto answers = results::RecordFromDigits(testing.ratings);
  if (!answers) throw std::runtime_error("testing " + std::to_string(testing.number) + " holds no ratings");
  return {*answers, StudyLogLine(testing, record)};
}

}  // namespace

std::string StudyArchive(const std::vector<StoredTesting>& testings) {
  std::string records;
  for (const StoredTesting& testing : testings)
    for (const char digit : testing.ratings) records += static_cast<char>(digit - '0');
  return records;
}

std::string StudyLog(const std::vector<StoredTesting>& testings) {
  std::string lines;
  std::int64_t record = 0;
  for (const StoredTesting& testing : testings)
    if (auto line = StudyLogLine(testing, ++record)) lines += results::FormatLogLine(std::move(*line)) + "\n";
  return lines;
}

int ExportStudy(Store& store, std::int64_t study, const results::ExportOptions& options, std::ostream& out,
                std::ostream& err) {
  if (!store.StudyData(study)) {
    err << "vizora-server: there is no study " << study << "\n";
    return DataError;
  }
  std::vector<results::HeldTesting> held;
  std::int64_t record = 0;
  for (const StoredTesting& testing : store.Testings(study)) held.push_back(Held(testing, ++record));
  // Rows take the station's id from their log lines; the study is no station of its own.
  results::HeldTestings source("", held, {});
  results::Export(source, options, out);
  return 0;
}

}  // namespace server
