/*
 * Scores an archive's testings one after another and writes each as a CSV row or a JSON object. A
 * constant table of real groups is unrolled once into columns, each holding the address of one
 * real inside the exporter's single Profile; for each well-formed testing the profile is computed
 * anew and the columns are read through those addresses. That profile therefore has to stay in
 * place as long as the columns are used. Both exporters write through an OutputBuffer and have to
 * flush it at the end.
 */
#include "tools/archive/export.h"

#include <string>
#include <string_view>
#include <vector>

#include "tools/archive/exact_decimal.h"
#include "tools/archive/log_columns.h"
#include "tools/archive/output_buffer.h"
#include "tools/archive/real_text_memo.h"
#include "vizora/scoring/profile.h"

namespace tools {

namespace {

using vizora::ComponentCount;
using vizora::FactorCount;
using vizora::Profile;
using vizora::ScaleCount;
using vizora::SixByteReal;

// Tells Columns which loops to run for a group. Factor and Scale use one index and pass 0 for the
// unused k; ScaleAndComponent uses both.
enum class Index { Factor, Scale, ScaleAndComponent };

// The reals of a profile in export order: each group names its columns (the
// prefix, then the factor's label, or the scale and the component number),
// gives their values and says whether they come from a single factor's sum
// (and so take few values, repeated from testing to testing).
struct RealGroup {
  std::string_view prefix;
  Index index;
  bool fromOneSum;
  // Returns a reference because Columns keeps its address; a returned copy would leave that
  // pointer dangling.
  const SixByteReal& (*real)(const Profile& p, int i, int k);
};

// The order here is the column order of the CSV header, of its rows and of the JSON members alike,
// so moving a line moves all three together.
constexpr RealGroup RealGroups[] = {
    {"ratio_",          Index::Factor,            true,  [](const Profile& p, int f, int) -> const SixByteReal& { return p.Ratios[f]; }},
    {"deviation_",      Index::Factor,            true,  [](const Profile& p, int f, int) -> const SixByteReal& { return p.Deviations[f]; }},
    {"positive_F",      Index::ScaleAndComponent, true,  [](const Profile& p, int v, int k) -> const SixByteReal& { return p.PositiveComponents[v][k]; }},
    {"negative_F",      Index::ScaleAndComponent, true,  [](const Profile& p, int v, int k) -> const SixByteReal& { return p.NegativeComponents[v][k]; }},
    {"positive_side_F", Index::Scale,             false, [](const Profile& p, int v, int) -> const SixByteReal& { return p.PositiveSide[v]; }},
    {"negative_side_F", Index::Scale,             false, [](const Profile& p, int v, int) -> const SixByteReal& { return p.NegativeSide[v]; }},
    {"balance_F",       Index::Scale,             false, [](const Profile& p, int v, int) -> const SixByteReal& { return p.Balance[v]; }},
};

// A column's real is read from the one profile that every testing is computed
// into, so it is found once, not for each row.
struct Column {
  std::string name;
  const RealGroup* group;
  const SixByteReal* real;
  std::string jsonOpening{};  // the JSON member's text up to its two-decimal text
};

// The factor's label without the blanks around it, so " AB " gives AB. A label of blanks alone
// comes out empty: the first erase removes everything and the second, npos + 1 being 0, starts at
// 0.
std::string Label(int factor) {
  std::string label(vizora::FactorLabels[factor]);
  label.erase(0, label.find_first_not_of(' '));
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

SixByteReal::Text TwoDecimals(SixByteReal value) { return value.Fixed2(0); }
ExactDecimal Exact(SixByteReal value) { return ExactDecimal(value); }

// A column's text into the buffer, kept in the memo when its values repeat.
template <typename Text, Text (*Make)(SixByteReal)>
void PutText(OutputBuffer& buffer, const Column& column, SixByteReal value, RealTextMemo<Text, Make>& memo) {
  if (column.group->fromOneSum) buffer.Put(memo(value).View());
  else buffer.Put(Make(value).View());
}

// The profile passed here has to be the one ComputeProfile later fills. Factors, scales and
// components are counted from 1.
std::vector<Column> Columns(const Profile& profile) {
  std::vector<Column> columns;
  for (const RealGroup& group : RealGroups) {
    const std::string prefix(group.prefix);
    switch (group.index) {
      case Index::Factor:
        for (int f = 1; f <= FactorCount; ++f) columns.push_back({prefix + Label(f), &group, &group.real(profile, f, 0)});
        break;
      case Index::Scale:
        for (int v = 1; v <= ScaleCount; ++v) columns.push_back({prefix + std::to_string(v), &group, &group.real(profile, v, 0)});
        break;
      case Index::ScaleAndComponent:
        for (int v = 1; v <= ScaleCount; ++v)
          for (int k = 1; k <= ComponentCount; ++k)
            columns.push_back({prefix + std::to_string(v) + "_" + std::to_string(k), &group, &group.real(profile, v, k)});
        break;
    }
  }
  // Built once here instead of for each row. A column named balance_F1 gets
  // ,"balance_F1":{"text":" and the leading comma relies on members written before the first
  // column.
  for (Column& column : columns) column.jsonOpening = ",\"" + column.name + "\":{\"text\":\"";
  return columns;
}

// The log's part of a testing's row (its cells or its members), when the export joins a log.
void PutLogPart(OutputBuffer& buffer, const ResearchLog* log, std::uint64_t testing,
                void (*append)(std::string&, const LoggedTesting*)) {
  if (log == nullptr) return;
  const auto found = log->testings.find(static_cast<std::int64_t>(testing));
  std::string part;
  // A testing the log lacks still reaches append, as null, so append decides what stands in its
  // place.
  append(part, found == log->testings.end() ? nullptr : &found->second);
  buffer.Put(part);
}

}  // namespace

void ExportCsv(ArchiveReader& archive, std::ostream& out, const ResearchLog* log) {
  Profile profile{};
  const std::vector<Column> columns = Columns(profile);
  OutputBuffer buffer(out);
  buffer.Put("testing,ratings,damaged");
  for (const Column& column : columns) {
    buffer.Put(',');
    buffer.Put(column.name);
  }
  for (int v = 1; v <= ScaleCount; ++v) {
    buffer.Put(",level_F");
    buffer.PutNumber(v);
  }
  if (log != nullptr)
    for (const std::string& name : LogColumnNames()) {
      buffer.Put(',');
      buffer.Put(name);
    }
  buffer.Put('\n');
  RealTextMemo<SixByteReal::Text, TwoDecimals> text;
  vizora::AnswerRecord record;
  // Damaged records count too, so a testing's number stays its position in the archive.
  for (std::uint64_t testing = 1; archive.Next(record); ++testing) {
    buffer.PutNumber(testing);
    buffer.Put(',');
    buffer.Put(RatingsText(record).View());
    if (!IsWellFormed(record)) {
      buffer.Put(",yes");
      // One comma opens each empty cell: 3 columns and 2 scales would need 5.
      buffer.Put(std::string(columns.size() + ScaleCount, ','));  // every column kept, empty: no score
      PutLogPart(buffer, log, testing, AppendLogCells);
      buffer.Put('\n');
      continue;
    }
    // Every column pointer sees the new values from here on. A damaged row skips this call and
    // leaves the last scored testing's values in the profile, so it must not read the columns.
    vizora::ComputeProfile(record, profile);
    buffer.Put(",no");
    for (const Column& column : columns) {
      buffer.Put(',');
      PutText(buffer, column, *column.real, text);
    }
    for (int v = 1; v <= ScaleCount; ++v) {
      buffer.Put(',');
      buffer.PutNumber(profile.Levels[v]);
    }
    PutLogPart(buffer, log, testing, AppendLogCells);
    buffer.Put('\n');
  }
  // OutputBuffer hands over a block only when the next text does not fit, so without this call the
  // last rows would never reach the stream.
  buffer.Flush();
}

void ExportJson(ArchiveReader& archive, std::ostream& out, const ResearchLog* log) {
  Profile profile{};
  const std::vector<Column> columns = Columns(profile);
  OutputBuffer buffer(out);
  buffer.Put('[');
  RealTextMemo<SixByteReal::Text, TwoDecimals> text;
  RealTextMemo<ExactDecimal, Exact> exact;
  vizora::AnswerRecord record;
  for (std::uint64_t testing = 1; archive.Next(record); ++testing) {
    // The comma goes before each object but the first, so none trails the last. An archive with no
    // testing gives [ and ] on two lines.
    buffer.Put(testing == 1 ? "\n" : ",\n");
    buffer.Put("{\"testing\":");
    buffer.PutNumber(testing);
    buffer.Put(",\"ratings\":\"");
    buffer.Put(RatingsText(record).View());
    buffer.Put('"');
    if (!IsWellFormed(record)) {
      buffer.Put(",\"damaged\":true");
      PutLogPart(buffer, log, testing, AppendLogMembers);
      buffer.Put('}');
      continue;
    }
    vizora::ComputeProfile(record, profile);
    buffer.Put(",\"damaged\":false");
    for (const Column& column : columns) {
      const SixByteReal value = *column.real;
      buffer.Put(column.jsonOpening);
      PutText(buffer, column, value, text);
      buffer.Put("\",\"exact\":\"");
      PutText(buffer, column, value, exact);
      buffer.Put("\"}");
    }
    buffer.Put(",\"levels\":[");
    for (int v = 1; v <= ScaleCount; ++v) {
      if (v > 1) buffer.Put(',');
      buffer.PutNumber(profile.Levels[v]);
    }
    buffer.Put(']');
    PutLogPart(buffer, log, testing, AppendLogMembers);
    buffer.Put('}');
  }
  buffer.Put("\n]\n");
  buffer.Flush();
}

}  // namespace tools
