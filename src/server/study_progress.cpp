/*
 * Tallies a study's testings and run events in one pass over each list, adding every item to the
 * study's totals, to its day and to its participant. A day or participant gets its entry when
 * first met in either list. The ordered maps leave both result lists sorted without a separate
 * sort.
 */
#include "server/study_progress.h"

#include <map>

namespace server {

namespace {

std::string DayOf(const std::string& time) { return time.substr(0, 10); }

}  // namespace

StudyProgress ProgressOf(const std::vector<StoredTesting>& testings, const std::vector<RunEventRecord>& events) {
  StudyProgress progress;
  std::map<std::string, DayProgress> days;
  std::map<std::string, ParticipantProgress> participants;
  for (const StoredTesting& testing : testings) {
    ++progress.stored;
    ++days[DayOf(testing.arrived)].stored;
    ++participants[testing.participant].stored;
  }
  for (const RunEventRecord& event : events) {
    DayProgress& day = days[DayOf(event.arrived)];
    ParticipantProgress& participant = participants[event.participant];
    if (event.state == RunState::Started) {
      ++progress.started;
      ++day.started;
      ++participant.started;
    } else {
      ++progress.aborted;
      ++day.aborted;
      ++participant.aborted;
    }
  }
  // The counting loops reach entries by key alone, so the name is copied in here.
  for (auto& [name, day] : days) {
    day.day = name;
    progress.byDay.push_back(day);
  }
  for (auto& [code, participant] : participants) {
    participant.participant = code;
    progress.byParticipant.push_back(participant);
  }
  return progress;
}

}  // namespace server
