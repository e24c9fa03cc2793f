/*
 * Streams the research log into a table of five tab-separated columns. ListRuns reads and parses a
 * line at a time and chooses by the parsed type what goes to PutRun, which passes each value
 * through Column so that no value can add a column or break a row.
 */
#include "results/run_list.h"

#include <string>
#include <string_view>

#include "results/research_log_reader.h"

namespace results {

namespace {

// A value as a column: - where it is empty, and a control character (a tab would
// end the column) as a question mark.
std::string Column(std::string_view value) {
  if (value.empty()) return "-";
  std::string column(value);
  // Compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative and
  // become a question mark too.
  for (char& c : column)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return column;
}

void PutRun(std::ostream& out, std::string_view testing, std::string_view participant, std::string_view start,
            std::string_view end, std::string_view ended) {
  out << Column(testing) << '\t' << Column(participant) << '\t' << Column(start) << '\t' << Column(end) << '\t'
      << Column(ended) << '\n';
}

}  // namespace

bool ListRuns(const std::filesystem::path& logFile, std::ostream& out, const LogWarning& warn) {
  std::string problem;
  auto reader = ResearchLogReader::Open(logFile, problem);
  if (!reader) {
    warn(UnreadableLogWarning(logFile, problem));
    return false;
  }
  out << "testing\tparticipant\tstart\tend\tended\n";
  // A failed write ends the loop before another line is read; the result is still true, so the
  // caller learns of it from the stream.
  for (ReadLogLine entry; out && reader->Next(entry);) {
    const auto line = ParseLogLine(entry.text);
    if (!line) {
      warn(DamagedLineWarning(logFile, entry.number));
    } else if (const auto* testing = std::get_if<LoggedTesting>(&*line)) {
      PutRun(out, std::to_string(testing->testing), testing->participant, testing->start, testing->end,
             testing->recovered ? "recovered" : "stored");
    } else if (const auto* aborted = std::get_if<LoggedAborted>(&*line)) {
      // The empty number becomes - in Column.
      PutRun(out, "", aborted->participant, aborted->start, aborted->end, aborted->ended);
    }
  }
  return true;
}

}  // namespace results
