#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace station {

// How a run ended that a stop signal of the host ended (SIGINT, SIGTERM, SIGHUP).
inline constexpr std::string_view InterruptedEnd = "interrupted";

// How a run that ended with that exit status ended, in the research log's words:
// esc, ctrl-break, closed, script-ended, machine-fault or run-time-error.
std::string_view HowTheRunEnded(int status);

// What the end message says of the run's testings: which were stored and where,
// or that none was, and whether a testing begun was logged as ended early.
std::string StoredNote(const std::vector<std::int64_t>& stored, bool loggedEarlyEnd,
                       const std::filesystem::path& archive);

}  // namespace station
