#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "results/research_log.h"
#include "results/research_log_reader.h"

namespace results {

// The log's testing lines for an archive's rows, asked for in testing order from
// 1: for each testing its last line, as ReadResearchLog has it, with the same
// warnings in the same order. A station appends its lines in testing order, so
// the log is walked alongside the archive; the lines that stand out of that order
// (a testing logged again, a line recovered after later ones) are found by a quick
// first reading and kept by their place in the file. Its memory is that of those
// places, not of the log.
class LogJoin {
 public:
  // A log that cannot be read is warned of and joins no line.
  LogJoin(const std::filesystem::path& file, LogWarning warn);

  // The line of that testing, valid until the next call; null where there is none.
  const LoggedTesting* For(std::int64_t testing);
  // Reads the rest of the log, for its warnings.
  void Finish();

 private:
  // The next line of the walk, warned of where it is damaged or logs a testing
  // again; false after the last.
  bool Step();
  const LoggedTesting* LateLine(const std::vector<std::uint64_t>& places, std::int64_t testing);

  LogWarning warn_;
  std::optional<ResearchLogReader> reader_;
  // By testing: the places of the lines that came late, which may name it.
  std::map<std::int64_t, std::vector<std::uint64_t>> late_;
  std::map<std::int64_t, std::size_t> lateLoggedOn_;  // testing of late_: its line met last in the walk
  std::int64_t highest_ = 0;                          // the highest testing met in order so far
  std::optional<LoggedTesting> ahead_;                // its line, unless that is damaged
  LoggedTesting lateLine_;                            // the late line asked for last
};

}  // namespace results
