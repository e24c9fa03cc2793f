/*
 * Writes a row for each portrait of each run, source by source, through one output buffer.
 * ExportLong gathers what a run's rows share into a Run, and PutRun writes them by a RowFormat, a
 * table of texts and one function in which CSV and JSON differ. Within a source the stored
 * testings come first, each record read just before its log line, then the log is finished, and
 * the aborted runs follow if asked for. Once the buffer has failed, no further run is begun.
 */
#include "results/long_export.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "results/log_columns.h"
#include "results/output_buffer.h"
#include "vizora/scoring/profile.h"

namespace results {

namespace {

// What a run's rows share, and the value of each portrait.
struct Run {
  // The pointers are borrowed. Those into a log line hold only until the source is asked for the
  // next one, so a run's rows are written before that.
  const std::string* station;
  std::optional<std::int64_t> testing;  // none for a run aborted
  const std::string* participant;       // participant and start null where the log has no line of the testing
  const std::string* start;
  const std::array<PortraitTiming, vizora::PortraitCount>* portraits;
  bool aborted;
};

// How a format writes a row: the text before its portrait's number, made once a
// run, and the cells that follow it.
struct RowFormat {
  std::string (*opening)(const Run& run);
  std::string_view afterPortrait, afterRating, afterTime, afterMoves, afterInput;
  std::string_view none;  // an unknown value
  std::string_view inputQuote;
  // Both also carry the line break and, in JSON, the closing brace.
  std::string_view notAborted, aborted;  // the row's end
};

std::string CsvOpening(const Run& run) {
  const auto cell = [](const std::string* text) { return text != nullptr ? CsvCell(*text) : ""; };
  return CsvCell(*run.station) + "," + (run.testing ? std::to_string(*run.testing) : "") + "," + cell(run.participant) +
         "," + cell(run.start) + ",";
}

std::string JsonOpening(const Run& run) {
  const auto member = [](const std::string* text) { return text != nullptr ? JsonString(*text) : "null"; };
  return "{\"station\":" + JsonString(*run.station) +
         ",\"testing\":" + (run.testing ? std::to_string(*run.testing) : "null") +
         ",\"participant\":" + member(run.participant) + ",\"start\":" + member(run.start) + ",\"portrait\":";
}

// An unknown value is an empty cell here and null in JSON, and the input's name is quoted in JSON
// only.
const RowFormat CsvRows{CsvOpening, ",", ",", ",", ",", ",", "", "", "false\n", "true\n"};
const RowFormat JsonRows{JsonOpening,     ",\"rating\":", ",\"rt_ms\":", ",\"moves\":", ",\"input\":",
                         ",\"aborted\":", "null",         "\"",          "false}\n",    "true}\n"};

// The order must match the four cells of CsvOpening and then the order in which PutRun writes the
// rest.
constexpr std::string_view CsvHeader = "station,testing,participant,start,portrait,rating,rt_ms,moves,input,aborted\n";

// The most characters of a row past its opening.
constexpr std::size_t RowRest = 160;

void PutKnown(RowCursor& row, const std::optional<std::int64_t>& value, const RowFormat& format) {
  if (value) row.PutNumber(*value);
  else row.Put(format.none);
}

// The rows of the portraits 1 to count; rating(n) gives portrait n's, 0 for none.
template <typename Rating>
void PutRun(OutputBuffer& buffer, const Run& run, int count, Rating rating, const RowFormat& format) {
  const std::string opening = format.opening(run);
  for (int n = 1; n <= count; ++n) {
    const PortraitTiming& timing = (*run.portraits)[static_cast<std::size_t>(n - 1)];
    buffer.Put(opening);
    // The opening is put separately because its texts can be of any length. What follows is
    // bounded: in JSON the fixed texts take at most 55 characters and the two 64-bit numbers 40,
    // which leaves 65 for the portrait, the rating and the input.
    RowCursor row = buffer.StartRow(RowRest);
    row.PutNumber(n);
    row.Put(format.afterPortrait);
    if (const int r = rating(n); r != 0) row.PutNumber(r);
    else row.Put(format.none);
    row.Put(format.afterRating);
    PutKnown(row, timing.responseMs, format);
    row.Put(format.afterTime);
    PutKnown(row, timing.moves, format);
    row.Put(format.afterMoves);
    if (timing.input) {
      row.Put(format.inputQuote);
      row.Put(AnswerInputName(*timing.input));
      row.Put(format.inputQuote);
    } else {
      row.Put(format.none);
    }
    row.Put(format.afterInput);
    row.Put(run.aborted ? format.aborted : format.notAborted);
    buffer.EndRow(row);
  }
}

const std::string& StationOf(const std::string& lineId, const std::string& sourceId) {
  return lineId.empty() ? sourceId : lineId;
}

}  // namespace

void ExportLong(std::span<ExportSource* const> sources, ExportFormat format, bool includeAborted, std::ostream& out) {
  const RowFormat& rows = format == ExportFormat::Csv ? CsvRows : JsonRows;
  OutputBuffer buffer(out);
  if (format == ExportFormat::Csv) buffer.Put(CsvHeader);
  const std::string nothing;
  // Stands in for the timings of a testing without facts: each is empty, so PutRun needs no case
  // for a missing log line.
  const std::array<PortraitTiming, vizora::PortraitCount> unknown{};
  vizora::AnswerRecord record;
  for (ExportSource* source : sources) {
    const std::string sourceId = source->StationId();
    // The number goes up with each record, damaged or not, and so stays in step with the log lines
    // asked for by it.
    for (std::int64_t testing = 1; !buffer.Failed() && source->NextRecord(record); ++testing) {
      const LoggedTesting* logged = source->LoggedLine(testing);
      const bool known = logged != nullptr && !logged->recovered;
      // A recovered line still gives its station's id, though its other facts count as unknown.
      const Run run{&StationOf(logged != nullptr ? logged->stationId : nothing, sourceId),
                    testing,
                    known ? &logged->participant : nullptr,
                    known ? &logged->start : nullptr,
                    known ? &logged->portraits : &unknown,
                    false};
      // A rating outside 1 to 5 is passed as 0, so its row stays and shows the rating as unknown.
      PutRun(
          buffer, run, vizora::PortraitCount,
          [&record](int n) { return record[n] >= 1 && record[n] <= vizora::RatingCount ? int{record[n]} : 0; }, rows);
    }
    // Needed even when no aborted runs are wanted, since it reads the rest of the log for its
    // warnings.
    source->FinishLog();
    if (!includeAborted || buffer.Failed()) continue;
    source->EachAborted([&](const LoggedAborted& aborted) {
      // The callback cannot end the source's walk, so after a failure the remaining runs are
      // passed over one by one.
      if (buffer.Failed()) return;
      const Run run{&StationOf(aborted.stationId, sourceId),
                    std::nullopt,
                    &aborted.participant,
                    &aborted.start,
                    &aborted.portraits,
                    true};
      // One row for each character of the ratings: "352" gives portraits 1 to 3 the ratings 3, 5
      // and 2, and a run with no ratings gives no row.
      PutRun(
          buffer, run, static_cast<int>(aborted.ratings.size()),
          [&aborted](int n) { return aborted.ratings[static_cast<std::size_t>(n - 1)] - '0'; }, rows);
    });
  }
  buffer.Flush();
}

}  // namespace results
