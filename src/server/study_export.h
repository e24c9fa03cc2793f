#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "results/export.h"
#include "server/store.h"

namespace server {

// The study's testings (in number order) as the records of an archive, VIZORA.DAT,
// and as the lines of its research log, numbered as those records.
std::string StudyArchive(const std::vector<StoredTesting>& testings);
std::string StudyLog(const std::vector<StoredTesting>& testings);

// The study's testings as vizora-archive exports an archive and its research log,
// in every shape and with every option it has: the testings are the records of
// one station in number order and their log lines the lines of its log, numbered
// as those records and for the participant the testing was sent for.
// The study keeps no line of a run begun and not stored, so the long rows have
// none marked aborted. The status: 0, or 1 for an unknown study (said on err).
int ExportStudy(Store& store, std::int64_t study, const results::ExportOptions& options, std::ostream& out,
                std::ostream& err);

}  // namespace server
