#include "results/wide_export.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/archive_file.h"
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
  PaddedBuffer<ReadAhead> jsonOpening{};  // the JSON member's text up to its value (exact: its two-decimal text)
};

std::string Label(int factor) {
  std::string label(vizora::FactorLabels[factor]);
  label.erase(0, label.find_first_not_of(' '));
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

std::vector<Column> Columns(const Profile& profile, ExportNumbers numbers) {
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
  const std::string_view valueOpening = numbers == ExportNumbers::Exact ? "{\"text\":\"" : "";
  for (Column& column : columns)
    column.jsonOpening = PaddedBuffer<ReadAhead>(",\"" + column.name + "\":" + std::string(valueOpening));
  return columns;
}

// A JSON member's text between its two-decimal text and its exact decimal, and its end.
constexpr std::string_view ExactOpening = "\",\"exact\":\"";
constexpr std::string_view MemberEnd = "\"}";

// The most characters of a JSON member's texts of a real; its exact decimal's
// spare room may lie past them.
constexpr std::size_t JsonValuesMostChars =
    SixByteReal::Text::capacity() + ExactOpening.size() + ExactDecimalMostChars + MemberEnd.size();

// A JSON member's value of a real: its two-decimal value as a number, or its
// texts from the two-decimal one to the member's end.
void PutJsonValues(RowCursor& row, SixByteReal value, ExportNumbers numbers) {
  row.Put(TwoDecimals(value).View());
  if (numbers == ExportNumbers::Plain) return;
  row.Put(ExactOpening);
  row.PutWritten([value](PaddedPlace<ReadAhead> at) { return WriteExactDecimal(at, value); });
  row.Put(MemberEnd);
}

// The same texts as a string of their own, for the memo.
std::string JsonValues(SixByteReal value, ExportNumbers numbers) {
  PaddedBuffer<ReadAhead> chars(JsonValuesMostChars);
  RowCursor texts(chars.Place(0));
  PutJsonValues(texts, value, numbers);
  return {std::as_const(chars).data(), texts.At()};
}

// The columns whose texts repeat, and those that follow.
std::pair<std::span<const Column>, std::span<const Column>> Runs(const std::vector<Column>& columns) {
  const auto firstFresh =
      std::find_if(columns.begin(), columns.end(), [](const Column& c) { return !c.group->fromOneSum; });
  const auto split = static_cast<std::size_t>(firstFresh - columns.begin());
  return {std::span(columns).first(split), std::span(columns).subspan(split)};
}

// The ratings one by one, each a whole number: the CSV cells and the JSON members
// up to their values. A byte outside 1..5 is no rating and gives an empty cell, a null.
struct RatingTexts {
  std::vector<std::string> jsonOpenings;
  std::size_t most = 0;  // the characters of them all at their longest, "null" for each (longer than a cell)
  RatingTexts() {
    for (int n = 1; n <= vizora::PortraitCount; ++n) {
      jsonOpenings.push_back(",\"rating_" + std::to_string(n) + "\":");
      most += jsonOpenings.back().size() + 4;
    }
  }
};

bool IsRating(std::uint8_t byte) { return byte >= 1 && byte <= vizora::RatingCount; }

void PutRatingCells(RowCursor& row, const vizora::AnswerRecord& record) {
  // Straight into the row, two characters a rating at most, without a cursor's step for each.
  row.PutWritten([&record](PaddedPlace<ReadAhead> at) {
    char* to = at.Chars();
    for (const std::uint8_t rating : record) {
      *to++ = ',';
      if (IsRating(rating)) *to++ = static_cast<char>('0' + rating);
    }
    return static_cast<std::size_t>(to - at.Chars());
  });
}

void PutRatingMembers(RowCursor& row, const vizora::AnswerRecord& record, const RatingTexts& texts) {
  std::size_t n = 0;
  for (const std::uint8_t rating : record) {
    row.Put(texts.jsonOpenings[n++]);
    if (IsRating(rating)) row.Put(static_cast<char>('0' + rating));
    else row.Put("null");
  }
}

// The most characters a row of scores can take, but for its station's id and the
// log's part: every column's JSON opening (longer than its CSV separator), its
// two-decimal text and its exact decimal at their longest with their quotes, the
// row's number, ratings, damage mark and levels, and the ratings one by one.
std::size_t RowBound(const std::vector<Column>& columns, const RatingTexts& ratings) {
  std::size_t most = 256 + RatingsTextLength;
  for (const Column& column : columns) most += column.jsonOpening.size() + JsonValuesMostChars;
  return most + ratings.most;
}

// How a format writes a row's station and its ratings one by one, and the log's two parts.
struct RowEnd {
  std::string (*station)(const std::string& id);
  void (*putRatings)(RowCursor&, const vizora::AnswerRecord&, const RatingTexts&);
  void (*appendLog)(std::string&, const LoggedTesting*);
  void (*appendFacts)(std::string&, const LoggedTesting*);
  std::string_view last;
};

// A text after its opening (built in two steps, which GCC 12 does not take for
// an overlapping copy).
std::string Opened(std::string_view opening, const std::string& text) {
  std::string opened(opening);
  opened += text;
  return opened;
}

const RowEnd CsvEnd{
    [](const std::string& id) { return Opened(",", CsvCell(id)); },
    [](RowCursor& row, const vizora::AnswerRecord& record, const RatingTexts&) { PutRatingCells(row, record); },
    AppendLogCells, AppendLogFactCells, "\n"};
const RowEnd JsonEnd{[](const std::string& id) { return Opened(",\"station\":", JsonString(id)); }, PutRatingMembers,
                     AppendLogMembers, AppendLogFactMembers, "}"};

// One station's part of an export: the texts of its id, worked out once.
struct StationPart {
  ExportSource& source;
  std::string stationText;
};

// The row's end: the log's part, when the export joins a log, the station's id,
// the ratings one by one, the log's facts and the row's last characters.
void EndRow(OutputBuffer& buffer, RowCursor& row, StationPart& station, bool withLog, std::uint64_t testing,
            const vizora::AnswerRecord& record, const RatingTexts& ratings, const RowEnd& end) {
  if (!withLog) {
    row.Put(station.stationText);
    end.putRatings(row, record, ratings);
    row.Put(end.last);
    buffer.EndRow(row);
    return;
  }
  buffer.EndRow(row);
  const LoggedTesting* logged = station.source.LoggedLine(static_cast<std::int64_t>(testing));
  std::string part;
  end.appendLog(part, logged);
  part += logged != nullptr && !logged->stationId.empty() ? end.station(logged->stationId) : station.stationText;
  buffer.Put(part);
  RowCursor rest = buffer.StartRow(ratings.most);
  end.putRatings(rest, record, ratings);
  buffer.EndRow(rest);
  part.clear();
  end.appendFacts(part, logged);
  buffer.Put(part);
  buffer.Put(end.last);
}

std::vector<StationPart> StationParts(std::span<ExportSource* const> sources, const RowEnd& end) {
  std::vector<StationPart> parts;
  for (ExportSource* source : sources) parts.push_back({*source, end.station(source->StationId())});
  return parts;
}

}  // namespace

void ExportWideCsv(std::span<ExportSource* const> sources, bool withLog, std::ostream& out) {
  Profile profile{};
  const std::vector<Column> columns = Columns(profile, ExportNumbers::Plain);
  const auto [repeating, fresh] = Runs(columns);
  const RatingTexts ratings;
  const std::size_t rowBound = RowBound(columns, ratings);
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
  const auto putNames = [&buffer](const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      buffer.Put(',');
      buffer.Put(name);
    }
  };
  if (withLog) putNames(LogColumnNames());
  buffer.Put(",station");
  for (int n = 1; n <= vizora::PortraitCount; ++n) {
    buffer.Put(",rating_");
    buffer.PutNumber(n);
  }
  if (withLog) putNames(LogFactColumnNames());
  buffer.Put('\n');
  const std::string noScore(columns.size() + ScaleCount, ',');  // every column kept, empty
  RealTextMemo<8> text;
  vizora::AnswerRecord record;
  for (StationPart& station : StationParts(sources, CsvEnd)) {
    for (std::uint64_t testing = 1; !buffer.Failed() && station.source.NextRecord(record); ++testing) {
      RowCursor row = buffer.StartRow(rowBound + station.stationText.size());
      row.PutNumber(testing);
      row.Put(',');
      row.Put(RatingsText(record).View());
      if (!IsWellFormed(record)) {
        row.Put(",true");
        row.Put(noScore);
        EndRow(buffer, row, station, withLog, testing, record, ratings, CsvEnd);
        continue;
      }
      ComputeFastProfile(record, profile);
      row.Put(",false");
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
      EndRow(buffer, row, station, withLog, testing, record, ratings, CsvEnd);
    }
    if (withLog) station.source.FinishLog();
  }
  buffer.Flush();
}

void ExportWideJson(std::span<ExportSource* const> sources, bool withLog, ExportNumbers numbers, std::ostream& out) {
  Profile profile{};
  const std::vector<Column> columns = Columns(profile, numbers);
  const auto [repeating, fresh] = Runs(columns);
  const RatingTexts ratings;
  const std::size_t rowBound = RowBound(columns, ratings);
  OutputBuffer buffer(out);
  buffer.Put('[');
  RealTextMemo<64> values;  // room for a ratio's or deviation's member at its usual longest
  vizora::AnswerRecord record;
  bool first = true;
  for (StationPart& station : StationParts(sources, JsonEnd)) {
    for (std::uint64_t testing = 1; !buffer.Failed() && station.source.NextRecord(record); ++testing) {
      RowCursor row = buffer.StartRow(rowBound + station.stationText.size());
      row.Put(first ? "\n" : ",\n");
      first = false;
      row.Put("{\"testing\":");
      row.PutNumber(testing);
      row.Put(",\"ratings\":\"");
      row.Put(RatingsText(record).View());
      row.Put('"');
      if (!IsWellFormed(record)) {
        row.Put(",\"damaged\":true");
        EndRow(buffer, row, station, withLog, testing, record, ratings, JsonEnd);
        continue;
      }
      ComputeFastProfile(record, profile);
      row.Put(",\"damaged\":false");
      for (const Column& column : repeating) {
        const SixByteReal value = *column.real;
        row.PutReadable(column.jsonOpening.View());
        row.PutVaryingReadable(values(RealKey(value), [value, numbers] { return JsonValues(value, numbers); }));
      }
      for (const Column& column : fresh) {
        row.PutReadable(column.jsonOpening.View());
        PutJsonValues(row, *column.real, numbers);
      }
      row.Put(",\"levels\":[");
      for (int v = 1; v <= ScaleCount; ++v) {
        if (v > 1) row.Put(',');
        row.PutNumber(profile.Levels[v]);
      }
      row.Put(']');
      EndRow(buffer, row, station, withLog, testing, record, ratings, JsonEnd);
    }
    if (withLog) station.source.FinishLog();
  }
  buffer.Put("\n]\n");
  buffer.Flush();
}

}  // namespace results
