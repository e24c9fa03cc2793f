#include "results/export.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/exact_decimal.h"
#include "results/fast_profile.h"
#include "results/log_columns.h"
#include "results/output_buffer.h"
#include "results/padded_text.h"
#include "results/real_text_memo.h"
#include "results/two_decimals.h"
#include "vizora/scoring/profile.h"

namespace results {

namespace {

using vizora::ComponentCount;
using vizora::FactorCount;
using vizora::Profile;
using vizora::ScaleCount;
using vizora::SixByteReal;

enum class Index { Factor, Scale, ScaleAndComponent };

// The reals of a profile in export order: each group names its columns (the
// prefix, then the factor's label, or the scale and the component number),
// gives their values and says whether they come from a single factor's sum
// (and so take few values, repeated from testing to testing).
struct RealGroup {
  std::string_view prefix;
  Index index;
  bool fromOneSum;
  const SixByteReal& (*real)(const Profile& p, int i, int k);
};

// clang-format off
constexpr RealGroup RealGroups[] = {
    {"ratio_",          Index::Factor,            true,  [](const Profile& p, int f, int) -> const SixByteReal& { return p.Ratios[f]; }},
    {"deviation_",      Index::Factor,            true,  [](const Profile& p, int f, int) -> const SixByteReal& { return p.Deviations[f]; }},
    {"positive_F",      Index::ScaleAndComponent, true,  [](const Profile& p, int v, int k) -> const SixByteReal& { return p.PositiveComponents[v][k]; }},
    {"negative_F",      Index::ScaleAndComponent, true,  [](const Profile& p, int v, int k) -> const SixByteReal& { return p.NegativeComponents[v][k]; }},
    {"positive_side_F", Index::Scale,             false, [](const Profile& p, int v, int) -> const SixByteReal& { return p.PositiveSide[v]; }},
    {"negative_side_F", Index::Scale,             false, [](const Profile& p, int v, int) -> const SixByteReal& { return p.NegativeSide[v]; }},
    {"balance_F",       Index::Scale,             false, [](const Profile& p, int v, int) -> const SixByteReal& { return p.Balance[v]; }},
};
// clang-format on

// The groups whose reals repeat come first, so a row's columns fall in two runs:
// texts kept in the memo, then texts worked out for each row.
static_assert(std::is_partitioned(std::begin(RealGroups), std::end(RealGroups),
                                  [](const RealGroup& g) { return g.fromOneSum; }));

// A column's real is read from the one profile that every testing is computed
// into, so it is found once, not for each row.
struct Column {
  std::string name;
  const RealGroup* group;
  const SixByteReal* real;
  PaddedBuffer<ReadAhead> jsonOpening{};  // the JSON member's text up to its two-decimal text
};

std::string Label(int factor) {
  std::string label(vizora::FactorLabels[factor]);
  label.erase(0, label.find_first_not_of(' '));
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

std::vector<Column> Columns(const Profile& profile) {
  std::vector<Column> columns;
  for (const RealGroup& group : RealGroups) {
    const std::string prefix(group.prefix);
    switch (group.index) {
      case Index::Factor:
        for (int f = 1; f <= FactorCount; ++f)
          columns.push_back({prefix + Label(f), &group, &group.real(profile, f, 0)});
        break;
      case Index::Scale:
        for (int v = 1; v <= ScaleCount; ++v)
          columns.push_back({prefix + std::to_string(v), &group, &group.real(profile, v, 0)});
        break;
      case Index::ScaleAndComponent:
        for (int v = 1; v <= ScaleCount; ++v)
          for (int k = 1; k <= ComponentCount; ++k)
            columns.push_back(
                {prefix + std::to_string(v) + "_" + std::to_string(k), &group, &group.real(profile, v, k)});
        break;
    }
  }
  for (Column& column : columns) column.jsonOpening = PaddedBuffer<ReadAhead>(",\"" + column.name + "\":{\"text\":\"");
  return columns;
}

// A JSON member's text between its two-decimal text and its exact decimal, and its end.
constexpr std::string_view ExactOpening = "\",\"exact\":\"";
constexpr std::string_view MemberEnd = "\"}";

// The most characters of a JSON member's texts of a real; its exact decimal's
// spare room may lie past them.
constexpr std::size_t JsonValuesMostChars =
    SixByteReal::Text::capacity() + ExactOpening.size() + ExactDecimalMostChars + MemberEnd.size();

// A JSON member's texts of a real, from its two-decimal text to the member's end.
void PutJsonValues(RowCursor& row, SixByteReal value) {
  row.Put(TwoDecimals(value).View());
  row.Put(ExactOpening);
  row.PutWritten([value](PaddedPlace<ReadAhead> at) { return WriteExactDecimal(at, value); });
  row.Put(MemberEnd);
}

// The same texts as a string of their own, for the memo.
std::string JsonValues(SixByteReal value) {
  PaddedBuffer<ReadAhead> chars(JsonValuesMostChars);
  RowCursor texts(chars.Place(0));
  PutJsonValues(texts, value);
  return {std::as_const(chars).data(), texts.At()};
}

// The columns whose texts repeat, and those that follow.
std::pair<std::span<const Column>, std::span<const Column>> Runs(const std::vector<Column>& columns) {
  const auto firstFresh =
      std::find_if(columns.begin(), columns.end(), [](const Column& c) { return !c.group->fromOneSum; });
  const auto split = static_cast<std::size_t>(firstFresh - columns.begin());
  return {std::span(columns).first(split), std::span(columns).subspan(split)};
}

// The most characters a row of scores can take: every column's JSON opening
// (longer than its CSV separator), its two-decimal text and its exact decimal
// at their longest with their quotes, and the row's number, ratings, damage
// mark and levels.
std::size_t RowBound(const std::vector<Column>& columns) {
  std::size_t most = 256 + RatingsTextLength;
  for (const Column& column : columns) most += column.jsonOpening.size() + JsonValuesMostChars;
  return most;
}

// The row's end: the log's part, when the export joins a log, then its last characters.
void EndRow(OutputBuffer& buffer, RowCursor& row, LogJoin* log, std::uint64_t testing,
            void (*append)(std::string&, const LoggedTesting*), std::string_view last) {
  if (log == nullptr) {
    row.Put(last);
    buffer.EndRow(row);
    return;
  }
  buffer.EndRow(row);
  std::string part;
  append(part, log->For(static_cast<std::int64_t>(testing)));
  buffer.Put(part);
  buffer.Put(last);
}

}  // namespace

void ExportCsv(ArchiveReader& archive, std::ostream& out, LogJoin* log) {
  Profile profile{};
  const std::vector<Column> columns = Columns(profile);
  const auto [repeating, fresh] = Runs(columns);
  const std::size_t rowBound = RowBound(columns);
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
  const std::string noScore(columns.size() + ScaleCount, ',');  // every column kept, empty
  RealTextMemo<8> text;
  vizora::AnswerRecord record;
  for (std::uint64_t testing = 1; !buffer.Failed() && archive.Next(record); ++testing) {
    RowCursor row = buffer.StartRow(rowBound);
    row.PutNumber(testing);
    row.Put(',');
    row.Put(RatingsText(record).View());
    if (!IsWellFormed(record)) {
      row.Put(",yes");
      row.Put(noScore);
      EndRow(buffer, row, log, testing, AppendLogCells, "\n");
      continue;
    }
    ComputeFastProfile(record, profile);
    row.Put(",no");
    for (const Column& column : repeating) {
      const SixByteReal value = *column.real;
      row.Put(',');
      row.PutReadable(text(RealKey(value), [value] { return TwoDecimals(value); }));
    }
    for (const Column& column : fresh) {
      row.Put(',');
      row.Put(TwoDecimals(*column.real).View());
    }
    for (int v = 1; v <= ScaleCount; ++v) {
      row.Put(',');
      row.PutNumber(profile.Levels[v]);
    }
    EndRow(buffer, row, log, testing, AppendLogCells, "\n");
  }
  buffer.Flush();
  if (log != nullptr) log->Finish();
}

void ExportJson(ArchiveReader& archive, std::ostream& out, LogJoin* log) {
  Profile profile{};
  const std::vector<Column> columns = Columns(profile);
  const auto [repeating, fresh] = Runs(columns);
  const std::size_t rowBound = RowBound(columns);
  OutputBuffer buffer(out);
  buffer.Put('[');
  RealTextMemo<64> values;  // room for a ratio's or deviation's member at its usual longest
  vizora::AnswerRecord record;
  for (std::uint64_t testing = 1; !buffer.Failed() && archive.Next(record); ++testing) {
    RowCursor row = buffer.StartRow(rowBound);
    row.Put(testing == 1 ? "\n" : ",\n");
    row.Put("{\"testing\":");
    row.PutNumber(testing);
    row.Put(",\"ratings\":\"");
    row.Put(RatingsText(record).View());
    row.Put('"');
    if (!IsWellFormed(record)) {
      row.Put(",\"damaged\":true");
      EndRow(buffer, row, log, testing, AppendLogMembers, "}");
      continue;
    }
    ComputeFastProfile(record, profile);
    row.Put(",\"damaged\":false");
    for (const Column& column : repeating) {
      const SixByteReal value = *column.real;
      row.PutReadable(column.jsonOpening.View());
      row.PutVaryingReadable(values(RealKey(value), [value] { return JsonValues(value); }));
    }
    for (const Column& column : fresh) {
      const SixByteReal value = *column.real;
      row.PutReadable(column.jsonOpening.View());
      PutJsonValues(row, value);
    }
    row.Put(",\"levels\":[");
    for (int v = 1; v <= ScaleCount; ++v) {
      if (v > 1) row.Put(',');
      row.PutNumber(profile.Levels[v]);
    }
    row.Put(']');
    EndRow(buffer, row, log, testing, AppendLogMembers, "}");
  }
  buffer.Put("\n]\n");
  buffer.Flush();
  if (log != nullptr) log->Finish();
}

}  // namespace results
