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

// The testing's log line as the study numbers it; nothing where its facts are not known.
std::optional<results::LoggedTesting> StudyLogLine(const StoredTesting& testing) {
  if (!testing.logLine) return std::nullopt;
  auto line = results::ParseLogLine(*testing.logLine);
  auto* logged = line ? std::get_if<results::LoggedTesting>(&*line) : nullptr;
  if (!logged) return std::nullopt;
  logged->testing = testing.number;
  if (!logged->recovered) logged->participant = testing.participant;
  return std::move(*logged);
}

results::HeldTesting Held(const StoredTesting& testing) {
  const auto record = results::RecordFromDigits(testing.ratings);
  if (!record) throw std::runtime_error("testing " + std::to_string(testing.number) + " holds no ratings");
  return {*record, StudyLogLine(testing)};
}

}  // namespace

int ExportStudy(Store& store, std::int64_t study, const results::ExportOptions& options, std::ostream& out,
                std::ostream& err) {
  if (!store.StudyData(study)) {
    err << "vizora-server: there is no study " << study << "\n";
    return DataError;
  }
  std::vector<results::HeldTesting> held;
  for (const StoredTesting& testing : store.Testings(study)) held.push_back(Held(testing));
  // Rows take the station's id from their log lines; the study is no station of its own.
  results::HeldTestings source("", held, {});
  results::Export(source, options, out);
  return 0;
}

}  // namespace server
