#pragma once
// The archive's export written the plain way, as a reference for the fast one:
// a string for each row, the program's own ComputeProfile and two-decimal
// printing, exact decimals by schoolbook arithmetic, no memo, no table and no
// storage to spare. Only the research log's part of a row is taken from the
// export's own code, which this reference does not check.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "results/log_columns.h"
#include "results/research_log.h"
#include "support/schoolbook_decimal.h"
#include "vizora/scoring/profile.h"

namespace testing_support {

struct NamedReal {
  std::string name;
  vizora::SixByteReal value;
};

// Every real of a profile under its column's name, in the export's order.
inline std::vector<NamedReal> NamedReals(const vizora::Profile& p) {
  std::vector<NamedReal> reals;
  const auto label = [](int f) {
    std::string text(vizora::FactorLabels[f]);
    std::erase(text, ' ');
    return text;
  };
  for (int f = 1; f <= vizora::FactorCount; ++f) reals.push_back({std::string("ratio_").append(label(f)), p.Ratios[f]});
  for (int f = 1; f <= vizora::FactorCount; ++f)
    reals.push_back({std::string("deviation_").append(label(f)), p.Deviations[f]});
  for (const auto& [prefix, components] :
       {std::pair{"positive_F", &p.PositiveComponents}, std::pair{"negative_F", &p.NegativeComponents}})
    for (int v = 1; v <= vizora::ScaleCount; ++v)
      for (int k = 1; k <= vizora::ComponentCount; ++k)
        reals.push_back(
            {std::string(prefix).append(std::to_string(v)).append("_").append(std::to_string(k)), (*components)[v][k]});
  for (const auto& [prefix, sides] :
       {std::pair{"positive_side_F", &p.PositiveSide}, std::pair{"negative_side_F", &p.NegativeSide},
        std::pair{"balance_F", &p.Balance}})
    for (int v = 1; v <= vizora::ScaleCount; ++v)
      reals.push_back({std::string(prefix).append(std::to_string(v)), (*sides)[v]});
  return reals;
}

inline bool IsWellFormed(const vizora::AnswerRecord& record) {
  for (const std::uint8_t rating : record)
    if (rating < 1 || rating > vizora::RatingCount) return false;
  return true;
}

// The ratings in groups of three, a byte outside 1..5 as two hex digits in brackets.
inline std::string Ratings(const vizora::AnswerRecord& record) {
  std::string text;
  for (int n = 1; n <= vizora::PortraitCount; ++n) {
    if (n > 1 && (n - 1) % 3 == 0) text += ' ';
    const int rating = record[n];
    if (rating >= 1 && rating <= vizora::RatingCount) {
      text += static_cast<char>('0' + rating);
    } else {
      const char* hex = "0123456789ABCDEF";
      text += {'[', hex[rating / 16], hex[rating % 16], ']'};
    }
  }
  return text;
}

inline std::string ExactDecimal(vizora::SixByteReal value) {
  if (value.IsZero()) return "0";
  return SchoolbookDecimal(value.Significand(), value.Exponent() - vizora::SixByteReal::Bias - 39, value.IsNegative());
}

inline const results::LoggedTesting* LoggedTestingOf(const results::ResearchLog* log, std::size_t testing) {
  if (log == nullptr) return nullptr;
  const auto found = log->testings.find(static_cast<std::int64_t>(testing));
  return found == log->testings.end() ? nullptr : &found->second;
}

// The ratings one by one: a whole number 1 to 5, else what stands for none.
inline std::string Rating(std::uint8_t byte, const std::string& none) {
  return byte >= 1 && byte <= vizora::RatingCount ? std::to_string(byte) : none;
}

// The row's station: its log line's id, else the station's.
inline std::string StationOf(const results::LoggedTesting* logged, const std::string& stationId) {
  return logged != nullptr && !logged->stationId.empty() ? logged->stationId : stationId;
}

// The CSV export: its header, then a line for each testing.
inline std::vector<std::string> PlainCsvLines(const std::vector<vizora::AnswerRecord>& records,
                                              const results::ResearchLog* log, const std::string& stationId = "") {
  std::string header = "testing,ratings,damaged";
  for (const NamedReal& real : NamedReals(vizora::Profile{})) (header += ',') += real.name;
  for (int v = 1; v <= vizora::ScaleCount; ++v) (header += ",level_F") += std::to_string(v);
  if (log != nullptr)
    for (const std::string& name : results::LogColumnNames()) (header += ',') += name;
  header += ",station";
  for (int n = 1; n <= vizora::PortraitCount; ++n) (header += ",rating_") += std::to_string(n);
  if (log != nullptr)
    for (const std::string& name : results::LogFactColumnNames()) (header += ',') += name;
  std::vector<std::string> lines{header};
  for (std::size_t testing = 1; testing <= records.size(); ++testing) {
    const vizora::AnswerRecord& record = records[testing - 1];
    std::string line = std::to_string(testing);
    (line += ',') += Ratings(record);
    vizora::Profile profile{};
    const bool scored = IsWellFormed(record);
    if (scored) vizora::ComputeProfile(record, profile);
    line += scored ? ",false" : ",true";
    for (const NamedReal& real : NamedReals(profile)) (line += ',') += scored ? real.value.Fixed2(0).View() : "";
    for (int v = 1; v <= vizora::ScaleCount; ++v) (line += ',') += scored ? std::to_string(profile.Levels[v]) : "";
    const results::LoggedTesting* logged = LoggedTestingOf(log, testing);
    if (log != nullptr) results::AppendLogCells(line, logged);
    (line += ',') += results::CsvCell(StationOf(logged, stationId));
    for (const std::uint8_t byte : record) (line += ',') += Rating(byte, "");
    if (log != nullptr) results::AppendLogFactCells(line, logged);
    lines.push_back(line);
  }
  return lines;
}

// The JSON export: its opening bracket, an object a line for each testing (a
// comma ending all but the last) and its closing bracket; the reals as numbers,
// or exact: as their text and their exact decimal.
inline std::vector<std::string> PlainJsonLines(const std::vector<vizora::AnswerRecord>& records,
                                               const results::ResearchLog* log, bool exact,
                                               const std::string& stationId = "") {
  std::vector<std::string> lines{"["};
  for (std::size_t testing = 1; testing <= records.size(); ++testing) {
    const vizora::AnswerRecord& record = records[testing - 1];
    std::string object = "{\"testing\":";
    object.append(std::to_string(testing)).append(",\"ratings\":\"").append(Ratings(record)).append("\"");
    if (IsWellFormed(record)) {
      vizora::Profile profile{};
      vizora::ComputeProfile(record, profile);
      object += ",\"damaged\":false";
      for (const NamedReal& real : NamedReals(profile)) {
        object.append(",\"").append(real.name).append("\":");
        if (!exact) {
          object.append(real.value.Fixed2(0).View());
          continue;
        }
        object.append("{\"text\":\"").append(real.value.Fixed2(0).View());
        object.append("\",\"exact\":\"").append(ExactDecimal(real.value)).append("\"}");
      }
      object += ",\"levels\":[";
      for (int v = 1; v <= vizora::ScaleCount; ++v)
        object.append(v > 1 ? "," : "").append(std::to_string(profile.Levels[v]));
      object += "]";
    } else {
      object += ",\"damaged\":true";
    }
    const results::LoggedTesting* logged = LoggedTestingOf(log, testing);
    if (log != nullptr) results::AppendLogMembers(object, logged);
    object.append(",\"station\":").append(results::JsonString(StationOf(logged, stationId)));
    for (int n = 1; n <= vizora::PortraitCount; ++n)
      object.append(",\"rating_").append(std::to_string(n)).append("\":").append(Rating(record[n], "null"));
    if (log != nullptr) results::AppendLogFactMembers(object, logged);
    lines.push_back(object.append("}").append(testing < records.size() ? "," : ""));
  }
  lines.emplace_back("]");
  return lines;
}

// The export reads its log from a file: the log's testings written as the
// station writes them.
inline void WriteLog(const results::ResearchLog& log, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const auto& [number, testing] : log.testings) out << results::FormatLogLine(testing) << "\n";
}

}  // namespace testing_support
