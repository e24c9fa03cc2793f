#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "server/store.h"

namespace server {

// The study's testings (in number order) as the records of an archive, VIZORA.DAT,
// and as the lines of its research log, numbered as those records.
std::string StudyArchive(const std::vector<StoredTesting>& testings);
std::string StudyLog(const std::vector<StoredTesting>& testings);

// The study's testings as vizora-archive exports an archive and its research log
// (format csv or json, with the log's columns when withLog): the testings become
// the records of an archive in number order and their log lines the lines of its
// log, numbered as the study numbers them and for the participant the testing
// was sent for, and the results library exports them, so the bytes are the same.
// The status: 0, or 1 for an unknown study (said on err).
int ExportStudy(Store& store, std::int64_t study, const std::string& format, bool withLog, std::ostream& out,
                std::ostream& err);

}  // namespace server
