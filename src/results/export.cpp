/*
 * Routes an export to one of three writers, by shape first and by format second: the long writer
 * is not passed log or numbers, the wide ones not includeAborted, and wide CSV not numbers.
 */
#include "results/export.h"

#include "results/long_export.h"
#include "results/wide_export.h"

namespace results {

void Export(std::span<ExportSource* const> sources, const ExportOptions& options, std::ostream& out) {
  if (options.shape == ExportShape::Long) ExportLong(sources, options.format, options.includeAborted, out);
  else if (options.format == ExportFormat::Json) ExportWideJson(sources, options.log, options.numbers, out);
  else ExportWideCsv(sources, options.log, out);
}

void Export(ExportSource& source, const ExportOptions& options, std::ostream& out) {
  ExportSource* const sources[] = {&source};
  Export(sources, options, out);
}

}  // namespace results
