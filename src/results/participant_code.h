#pragma once

#include <string>
#include <string_view>

namespace results {

// Why a participant code cannot go into the research log, "" when it can: a code
// of printable characters cannot break a line of the log or a cell of a table,
// and one without controls of the writing direction reads the same wherever it is shown.
std::string ParticipantCodeProblem(std::string_view code);

}  // namespace results
