#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "results/research_log.h"
#include "vizora/scoring/answer_record.h"

namespace results {

enum class ExportFormat { Csv, Json };
// One row per testing, or one per portrait of each testing (in JSON, a line each).
enum class ExportShape { Wide, Long };
// The profile's reals as plain numbers, their two-decimal value; or, in JSON,
// each as its two-decimal text beside its exact decimal value, for comparing bit
// for bit. The CSV writes the two-decimal text either way.
enum class ExportNumbers { Plain, Exact };

struct ExportOptions {
  ExportFormat format = ExportFormat::Csv;
  ExportShape shape = ExportShape::Wide;
  ExportNumbers numbers = ExportNumbers::Plain;
  bool log = false;             // the wide rows end in the log's columns; the long rows always have them
  bool includeAborted = false;  // the long rows also of the runs begun and not stored (never in the wide rows)
};

// The testings of one station as an export reads them: its records in order
// from testing 1, and its research log's lines.
class ExportSource {
 public:
  virtual ~ExportSource() = default;

  // The station's id, for the rows whose log line names none.
  virtual std::string StationId() const = 0;
  // The next testing's record; false after the last.
  virtual bool NextRecord(vizora::AnswerRecord& record) = 0;
  // The log's line of that testing, asked for in order from 1, or null where there
  // is none; valid until the next call.
  virtual const LoggedTesting* LoggedLine(std::int64_t testing) = 0;
  // After the last testing, when its lines were asked for: the rest of the log,
  // read for its warnings.
  virtual void FinishLog() = 0;
  // Each run of the log that was begun and not stored, in the log's order.
  virtual void EachAborted(const std::function<void(const LoggedAborted&)>& take) = 0;
};

// The testings of every source, in the sources' order, as one table: a header
// (CSV) or a list (wide JSON) or one object a line (long JSON). A damaged record
// gives its number and ratings and no score. Each row carries its station's id:
// the one its log line names, else the source's.
void Export(std::span<ExportSource* const> sources, const ExportOptions& options, std::ostream& out);
void Export(ExportSource& source, const ExportOptions& options, std::ostream& out);

}  // namespace results
