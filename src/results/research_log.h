#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vizora/scoring/answer_record.h"

namespace results {

// The research log beside the archive: a host file of one JSON object a line,
// which no DOS name can reach, so the program never sees it.
inline constexpr std::string_view ResearchLogName = "vizora-log.jsonl";

// How the subject gave an answer: by the keyboard, or by a click or tap on the box.
enum class AnswerInput { Key, Touch };

struct PortraitTiming {
  std::optional<std::int64_t> responseMs;  // none under a key script, which has no subject
  std::optional<std::int64_t> moves;       // highlight moves before the box was accepted
  std::optional<AnswerInput> input;        // none in lines logged before stations told it
  bool operator==(const PortraitTiming&) const = default;
};

// Every line names the station directory it was logged in by its id
// ("station_id"), beside the station's version ("station").

// A stored testing: who, when, on what, and how each portrait was answered. A
// recovered line stands for a testing that the archive held without a line of the
// log (its station was stopped between the two): its facts were lost, and it says
// only the machine and the station's version of the run that found it, all else
// empty and every timing unknown.
struct LoggedTesting {
  std::int64_t testing = 0;  // the number the program gave it
  bool recovered = false;
  std::string participant;
  std::string start, end;  // ISO 8601 local time with its offset
  std::string machine;
  std::string portraitsSha256, textsSha256;                       // of Vizora.PIC and Vizora.txt
  std::string station;                                            // the station's version
  std::string stationId;                                          // empty in lines logged before stations had one
  std::array<PortraitTiming, vizora::PortraitCount> portraits{};  // portrait n at n - 1
  bool operator==(const LoggedTesting&) const = default;
};

// A stored testing recalled in review mode.
struct LoggedReview {
  std::int64_t testing = 0;
  std::string time;
  std::string stationId;
  bool operator==(const LoggedReview&) const = default;
};

// A testing begun (its first portrait read) and not stored: who, when, the
// answers and timings up to the portrait it stopped at, and how it ended. It has
// no number, since the program gave it none; the tools' joins and exports, which
// are of stored testings, pass over it.
struct LoggedAborted {
  std::string participant;
  std::string start, end;  // ISO 8601 local time with its offset
  std::string ended;       // how: esc, ctrl-break, closed, script-ended, run-time-error, machine-fault, reset
  std::optional<std::int64_t> status;  // the run's exit status; none for a reset, after which the run goes on
  std::int64_t portrait = 0;           // the portrait on the screen when it ended
  std::string ratings;                 // the boxes accepted, 1 to 5, a digit for each portrait answered
  std::string machine;
  std::string portraitsSha256, textsSha256;
  std::string station;
  std::string stationId;
  std::array<PortraitTiming, vizora::PortraitCount> portraits{};  // as far as it went
  bool operator==(const LoggedAborted&) const = default;
};

using LogLine = std::variant<LoggedTesting, LoggedReview, LoggedAborted>;

// "key" or "touch", as the log writes it.
std::string_view AnswerInputName(AnswerInput input);

// One line of the log, without its line end.
std::string FormatLogLine(const LogLine& line);
// Nothing for a line that is not one of the log's.
std::optional<LogLine> ParseLogLine(std::string_view text);

// What a reader of the log says of the lines it skips or passes over.
std::string DamagedLineWarning(const std::filesystem::path& file, std::size_t line);
std::string LoggedAgainWarning(const std::filesystem::path& file, std::size_t line, std::int64_t testing,
                               std::size_t earlier);
std::string UnreadableLogWarning(const std::filesystem::path& file, const std::string& problem);

struct ResearchLog {
  std::map<std::int64_t, LoggedTesting> testings;            // the last line logged for each testing number
  std::map<std::int64_t, std::vector<std::string>> reviews;  // the times each testing was recalled
  std::vector<std::string> warnings;                         // "FILE:LINE: why", for the lines skipped
};

// The whole log in memory, as far as it can be read; a missing file is an empty
// log. The plain reading, which the readers that stream the log agree with.
ResearchLog ReadResearchLog(const std::filesystem::path& file);

using LogWarning = std::function<void(const std::string&)>;

// One testing's facts in the log: its last line and the times it was recalled.
struct LoggedFacts {
  std::optional<LoggedTesting> testing;
  std::vector<std::string> reviews;
};

// The facts of that testing, read line by line; the warnings are those of damaged
// lines and of the testing logged again.
LoggedFacts FindLoggedFacts(const std::filesystem::path& file, std::int64_t testing, const LogWarning& warn);

}  // namespace results
