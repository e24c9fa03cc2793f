#include "tools/archive/export.h"

#include <string>
#include <string_view>
#include <vector>

#include "tools/archive/exact_decimal.h"
#include "vizora/scoring/profile.h"

namespace tools {

namespace {

using vizora::ComponentCount;
using vizora::FactorCount;
using vizora::Profile;
using vizora::ScaleCount;
using vizora::SixByteReal;

std::string Label(int factor) {
  std::string label(vizora::FactorLabels[factor]);
  label.erase(0, label.find_first_not_of(' '));
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

std::string Text(SixByteReal value) { return std::string(value.Fixed2(0).View()); }

// Every real of a profile in export order.
template <typename Visit>
void ForEachReal(const Profile& p, Visit&& visit) {
  for (int f = 1; f <= FactorCount; ++f) visit(p.Ratios[f]);
  for (int f = 1; f <= FactorCount; ++f) visit(p.Deviations[f]);
  for (int v = 1; v <= ScaleCount; ++v)
    for (int k = 1; k <= ComponentCount; ++k) visit(p.PositiveComponents[v][k]);
  for (int v = 1; v <= ScaleCount; ++v)
    for (int k = 1; k <= ComponentCount; ++k) visit(p.NegativeComponents[v][k]);
  for (int v = 1; v <= ScaleCount; ++v) visit(p.PositiveSide[v]);
  for (int v = 1; v <= ScaleCount; ++v) visit(p.NegativeSide[v]);
  for (int v = 1; v <= ScaleCount; ++v) visit(p.Balance[v]);
}

// The column names of those reals, in the same order.
std::vector<std::string> RealNames() {
  std::vector<std::string> names;
  for (int f = 1; f <= FactorCount; ++f) names.push_back("ratio_" + Label(f));
  for (int f = 1; f <= FactorCount; ++f) names.push_back("deviation_" + Label(f));
  for (const char* side : {"positive_F", "negative_F"})
    for (int v = 1; v <= ScaleCount; ++v)
      for (int k = 1; k <= ComponentCount; ++k) names.push_back(side + std::to_string(v) + "_" + std::to_string(k));
  for (const char* total : {"positive_side_F", "negative_side_F", "balance_F"})
    for (int v = 1; v <= ScaleCount; ++v) names.push_back(total + std::to_string(v));
  return names;
}

}  // namespace

void ExportCsv(const Archive& archive, std::ostream& out) {
  Profile profile{};
  std::string header = "testing,ratings,damaged";
  for (const std::string& name : RealNames()) header += "," + name;
  for (int v = 1; v <= ScaleCount; ++v) header += ",level_F" + std::to_string(v);
  out << header << "\n";
  std::string row;
  for (std::size_t i = 0; i < archive.records.size(); ++i) {
    const auto& record = archive.records[i];
    row = std::to_string(i + 1) + "," + RatingsText(record);
    if (!IsWellFormed(record)) {
      out << row << ",yes\n";
      continue;
    }
    vizora::ComputeProfile(record, profile);
    row += ",no";
    ForEachReal(profile, [&](SixByteReal value) {
      row += ',';
      row += value.Fixed2(0).View();
    });
    for (int v = 1; v <= ScaleCount; ++v) (row += ',') += std::to_string(profile.Levels[v]);
    out << row << "\n";
  }
}

void ExportJson(const Archive& archive, std::ostream& out) {
  Profile profile{};
  const std::vector<std::string> names = RealNames();
  out << "[";
  std::string row;
  for (std::size_t i = 0; i < archive.records.size(); ++i) {
    const auto& record = archive.records[i];
    row = i == 0 ? "\n" : ",\n";
    row += "{\"testing\":" + std::to_string(i + 1) + ",\"ratings\":\"" + RatingsText(record) + "\"";
    if (!IsWellFormed(record)) {
      out << row << ",\"damaged\":true}";
      continue;
    }
    vizora::ComputeProfile(record, profile);
    row += ",\"damaged\":false";
    std::size_t column = 0;
    ForEachReal(profile, [&](SixByteReal value) {
      row += ",\"" + names[column++] + "\":{\"text\":\"" + Text(value) + "\",\"exact\":\"" + ExactDecimal(value) + "\"}";
    });
    row += ",\"levels\":[";
    for (int v = 1; v <= ScaleCount; ++v) {
      if (v > 1) row += ',';
      row += std::to_string(profile.Levels[v]);
    }
    out << row << "]}";
  }
  out << "\n]\n";
}

}  // namespace tools
