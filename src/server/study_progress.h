#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store.h"

namespace server {

struct DayProgress {
  std::string day;  // YYYY-MM-DD in UTC
  std::int64_t stored = 0, started = 0, aborted = 0;
};

struct ParticipantProgress {
  std::string participant;  // empty for testings and runs sent without a code
  std::int64_t stored = 0, started = 0, aborted = 0;
};

// How far a study has come: testings stored, runs begun and runs ended early,
// in all, by day and by participant.
struct StudyProgress {
  std::int64_t stored = 0, started = 0, aborted = 0;
  std::vector<DayProgress> byDay;                  // in order of the days
  std::vector<ParticipantProgress> byParticipant;  // in order of the codes
};

StudyProgress ProgressOf(const std::vector<StoredTesting>& testings, const std::vector<RunEventRecord>& events);

}  // namespace server
