/*
 * Turns a testing's log line into the log's part of an export row, as CSV cells or JSON members,
 * and into lines of plain text. Two name lists fix the order of the columns: the JSON appenders
 * take their names from them one by one, and the CSV appenders write in the same order by hand, so
 * a change to a list needs one in both its appenders. A testing without facts still fills its
 * columns, with empty cells or nulls, so that the rows keep one width.
 */
#include "results/log_columns.h"

#include <cstdio>

namespace results {

namespace {

std::string Cell(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : ""; }
std::string Member(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "null"; }

// Whether the log holds the testing's facts: a line of its own, not a recovered one.
bool HasFacts(const LoggedTesting* testing) { return testing != nullptr && !testing->recovered; }

// Appends the members named in turn, each a null where the log holds no facts.
struct Members {
  std::string& object;
  const std::vector<std::string>& names;
  std::size_t column = 0;
  // The comma comes first, so the object must already hold a member. The value goes in as it
  // stands, already valid JSON, and no more values may be added than there are names.
  void Add(const std::string& value) { object += ",\"" + names[column++] + "\":" + value; }
  void RestNull() {
    while (column < names.size()) Add("null");
  }
};

}  // namespace

const std::vector<std::string>& LogColumnNames() {
  // Made once: every row of an export joined to a log names them.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made = {"participant", "start", "end"};
    for (int n = 1; n <= vizora::PortraitCount; ++n) made.push_back("rt_" + std::to_string(n));
    for (int n = 1; n <= vizora::PortraitCount; ++n) made.push_back("moves_" + std::to_string(n));
    return made;
  }();
  return names;
}

void AppendLogCells(std::string& csvRow, const LoggedTesting* testing) {
  if (!HasFacts(testing)) {
    // Each cell brings the comma before it, so an empty row part is one comma a column: 3 texts,
    // 48 times and 48 moves make 99.
    csvRow.append(LogColumnNames().size(), ',');
    return;
  }
  for (const std::string* text : {&testing->participant, &testing->start, &testing->end})
    (csvRow += ',') += CsvCell(*text);
  // Two passes over the portraits, since the names list all the times before all the moves.
  for (const auto& portrait : testing->portraits) (csvRow += ',') += Cell(portrait.responseMs);
  for (const auto& portrait : testing->portraits) (csvRow += ',') += Cell(portrait.moves);
}

void AppendLogMembers(std::string& jsonObject, const LoggedTesting* testing) {
  Members members{jsonObject, LogColumnNames()};
  if (!HasFacts(testing)) {
    members.RestNull();
    return;
  }
  for (const std::string* text : {&testing->participant, &testing->start, &testing->end})
    members.Add(JsonString(*text));
  // The outer loop picks the field and the inner one the portrait, which gives rt_1 to rt_48 and
  // then moves_1 to moves_48, the order in which Add takes the names.
  for (const auto PortraitTiming::*field : {&PortraitTiming::responseMs, &PortraitTiming::moves})
    for (const auto& portrait : testing->portraits) members.Add(Member(portrait.*field));
}

const std::vector<std::string>& LogFactColumnNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made = {"machine", "vizora_pic_sha256", "vizora_txt_sha256", "station_version"};
    for (int n = 1; n <= vizora::PortraitCount; ++n) made.push_back("input_" + std::to_string(n));
    return made;
  }();
  return names;
}

void AppendLogFactCells(std::string& csvRow, const LoggedTesting* testing) {
  if (!HasFacts(testing)) {
    csvRow.append(LogFactColumnNames().size(), ',');
    return;
  }
  for (const std::string* text :
       {&testing->machine, &testing->portraitsSha256, &testing->textsSha256, &testing->station})
    (csvRow += ',') += CsvCell(*text);
  for (const auto& portrait : testing->portraits) {
    // Written for an unknown input too, which leaves its cell empty and the later ones in their
    // columns.
    csvRow += ',';
    if (portrait.input) csvRow += AnswerInputName(*portrait.input);
  }
}

void AppendLogFactMembers(std::string& jsonObject, const LoggedTesting* testing) {
  Members members{jsonObject, LogFactColumnNames()};
  if (!HasFacts(testing)) {
    members.RestNull();
    return;
  }
  for (const std::string* text :
       {&testing->machine, &testing->portraitsSha256, &testing->textsSha256, &testing->station})
    members.Add(JsonString(*text));
  for (const auto& portrait : testing->portraits)
    members.Add(portrait.input ? JsonString(std::string(AnswerInputName(*portrait.input))) : "null");
}

std::string CsvCell(const std::string& text) {
  // A spreadsheet takes a cell that begins with one of these as a formula, and
  // shows a text cell whose first character is a single quote as the rest.
  const char first = text.empty() ? '\0' : text.front();
  const bool formula = first == '=' || first == '+' || first == '-' || first == '@';
  // Done before the test for quoting, so that both can apply: =1,2 becomes '=1,2 and then, for its
  // comma, is wrapped in double quotes with the single quote inside.
  const std::string cell = formula ? "'" + text : text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    // A double quote within a quoted cell is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string JsonString(const std::string& text) {
  std::string literal = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      literal += '\\';
      literal += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      literal += escaped;
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

std::vector<std::string> LogFactLines(const LoggedTesting* testing, const std::vector<std::string>& reviews) {
  std::vector<std::string> lines;
  // A recovered line gives only its machine and station, marked as those of the run that found it.
  // A null testing gives no facts, only the reviews.
  if (testing != nullptr && testing->recovered) {
    lines.push_back("recovered    stored without its line in the log; its facts were lost");
    lines.push_back("machine      " + testing->machine + " (of the run that found it)");
    lines.push_back("station      " + testing->station + " (of the run that found it)");
  } else if (testing != nullptr) {
    lines.push_back("participant  " + testing->participant);
    lines.push_back("start        " + testing->start);
    lines.push_back("end          " + testing->end);
    lines.push_back("machine      " + testing->machine);
    lines.push_back("Vizora.PIC   SHA-256 " + testing->portraitsSha256);
    lines.push_back("Vizora.txt   SHA-256 " + testing->textsSha256);
    lines.push_back("station      " + testing->station);
    for (const auto PortraitTiming::*field : {&PortraitTiming::responseMs, &PortraitTiming::moves}) {
      lines.push_back(field == &PortraitTiming::responseMs ? "response times in ms, portraits 1 to 48:"
                                                           : "highlight moves, portraits 1 to 48:");
      // Four lines of twelve. The inner loop does not check for the end, so it relies on the
      // portrait count being a multiple of 12.
      for (std::size_t first = 0; first < vizora::PortraitCount; first += 12) {
        std::string line;
        for (std::size_t n = first; n < first + 12; ++n) {
          const auto& known = testing->portraits[n].*field;
          const std::string value = known ? std::to_string(*known) : "-";
          // Right-aligned in seven characters: 350 gets four spaces before it. A value of seven
          // digits or more gets one space, so that it never runs into its neighbour.
          line += std::string(value.size() < 7 ? 7 - value.size() : 1, ' ') + value;
        }
        lines.push_back(line);
      }
    }
  }
  for (const std::string& time : reviews) lines.push_back("reviewed     " + time);
  return lines;
}

}  // namespace results
