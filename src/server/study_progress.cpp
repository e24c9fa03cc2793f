#include "server/study_progress.h"

#include <map>

namespace server {

namespace {

std::string DayOf(const std::string& time) { return time.substr(0, 10); }

}  // namespace

StudyProgress ProgressOf(const std::vector<StoredTesting>& testings, const std::vector<RunEventRecord>& events) {
  StudyProgress progress;
  std::map<std::string, DayProgress> days;
  std::map<std::string, std::int64_t> participants;
  for (const StoredTesting& testing : testings) {
    ++progress.stored;
    ++days[DayOf(testing.arrived)].stored;
    ++participants[testing.participant];
  }
  for (const RunEventRecord& event : events) {
    DayProgress& day = days[DayOf(event.arrived)];
    if (event.state == RunState::Started) {
      ++progress.started;
      ++day.started;
    } else {
      ++progress.aborted;
      ++day.aborted;
    }
  }
  for (auto& [name, day] : days) {
    day.day = name;
    progress.byDay.push_back(day);
  }
  for (const auto& [participant, stored] : participants) progress.byParticipant.push_back({participant, stored});
  return progress;
}

}  // namespace server
