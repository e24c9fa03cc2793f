#pragma once

#include <ostream>
#include <span>

#include "results/export.h"

namespace results {

// One row per testing: its number, ratings, damage mark, ratios, deviations,
// components, sides, balances and levels, then (with the log) the log's columns,
// its station's id, its ratings one by one, and (with the log) the log's facts.
// Every source's testings are read from the first to the last.
void ExportWideCsv(std::span<ExportSource* const> sources, bool withLog, std::ostream& out);
void ExportWideJson(std::span<ExportSource* const> sources, bool withLog, ExportNumbers numbers, std::ostream& out);

}  // namespace results
