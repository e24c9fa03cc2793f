#pragma once

#include <string>
#include <vector>

#include "results/research_log.h"

namespace results {

// The research log's part of an export row: participant, start, end, rt_1 to
// rt_48 (milliseconds) and moves_1 to moves_48; empty where the log has no line
// for the testing, or a recovered one whose facts were lost, or no value.
const std::vector<std::string>& LogColumnNames();
void AppendLogCells(std::string& csvRow, const LoggedTesting* testing);
void AppendLogMembers(std::string& jsonObject, const LoggedTesting* testing);

// The rest of the log's facts, after the station and the ratings: machine,
// vizora_pic_sha256, vizora_txt_sha256, station_version and input_1 to input_48
// (key or touch); empty as above.
const std::vector<std::string>& LogFactColumnNames();
void AppendLogFactCells(std::string& csvRow, const LoggedTesting* testing);
void AppendLogFactMembers(std::string& jsonObject, const LoggedTesting* testing);

// A CSV text cell, quoted where its text needs it; a text that a spreadsheet
// would take as a formula (one that begins with =, +, - or @) kept as text.
std::string CsvCell(const std::string& text);
// A JSON string literal.
std::string JsonString(const std::string& text);

// The log's facts of a testing as the show command prints them under its table.
std::vector<std::string> LogFactLines(const LoggedTesting* testing, const std::vector<std::string>& reviews);

}  // namespace results
