#pragma once

#include <filesystem>
#include <ostream>

#include "results/research_log.h"

namespace results {

// Every run of a station that its research log tells of, in the log's order,
// after a header line: the testing's number (- for a run aborted, which has
// none), participant, start, end and how it ended (stored, recovered for a
// testing whose facts were lost, or the aborted line's own word: esc,
// ctrl-break, ...), separated by tabs, - where a value is empty. Damaged lines
// are warned of and skipped; reviews are no runs. False, after the warning,
// for a log that cannot be read; an absent log has no run.
bool ListRuns(const std::filesystem::path& logFile, std::ostream& out, const LogWarning& warn);

}  // namespace results
