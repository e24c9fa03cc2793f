#pragma once

#include <ostream>

#include "results/archive_file.h"
#include "results/log_join.h"

namespace results {

// One row per testing: its number, ratings, ratios, deviations, components,
// sides, balances and levels; reals as their two-decimal text (and, in JSON, also
// their exact decimal value). A damaged record gives its number and ratings only.
// The archive is read from its first testing, freshly opened, to its end. With a
// research log, each row ends in the log's columns of its testing, and the log is
// read to its end.
void ExportCsv(ArchiveReader& archive, std::ostream& out, LogJoin* log = nullptr);
void ExportJson(ArchiveReader& archive, std::ostream& out, LogJoin* log = nullptr);

}  // namespace results
