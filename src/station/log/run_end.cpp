/*
 * Puts the end of a run into words: a fixed name for its exit status, with run-time-error for a
 * status not listed, and a sentence on the testings it stored.
 */
#include "station/log/run_end.h"

#include "station/station.h"

namespace station {

std::string_view HowTheRunEnded(int status) {
  switch (status) {
    case 0: return "esc";  // the test ends with 0 in a testing only by Esc
    case StatusBreak: return "ctrl-break";
    case StatusClosed: return "closed";
    case StatusInputExhausted: return "script-ended";
    case StatusMachineFault: return "machine-fault";
    default: return "run-time-error";
  }
}

std::string StoredNote(const std::vector<std::int64_t>& stored, bool loggedEarlyEnd,
                       const std::filesystem::path& archive) {
  std::string note;
  if (stored.empty()) {
    note = "No testing was stored";
  } else {
    note = stored.size() == 1 ? "Testing " : "Testings ";
    for (std::size_t i = 0; i < stored.size(); ++i) {
      // Only the last number is joined by "and": 3, 4 and 5 give "Testings 3, 4 and 5", and two
      // numbers get no comma.
      if (i > 0) note += i + 1 == stored.size() ? " and " : ", ";
      note += std::to_string(stored[i]);
    }
    note += (stored.size() == 1 ? " is stored in " : " are stored in ") + archive.string();
  }
  if (loggedEarlyEnd) note += "; the testing begun was logged as ended early";
  return note;
}

}  // namespace station
