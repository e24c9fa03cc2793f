#pragma once

#include <ostream>
#include <span>

#include "results/export.h"

namespace results {

// One row per portrait of each testing: station, testing, participant, start,
// portrait (1 to 48), rating, rt_ms, moves, input and aborted; the log's cells
// empty (null) where it has no line for the testing or no value. The runs begun
// and not stored follow each station's testings where asked for: no testing
// number, a row for each portrait answered, marked aborted. CSV with a header,
// or JSON a line each.
void ExportLong(std::span<ExportSource* const> sources, ExportFormat format, bool includeAborted, std::ostream& out);

}  // namespace results
