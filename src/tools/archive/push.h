#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "results/archive_file.h"
#include "results/research_log.h"
#include "tools/archive/testing_sender.h"

namespace tools {

// Sends each testing of a station's archive, with its log line, to a study's
// link, keyed by the station directory's id and the testing's number so that
// sending again stores nothing twice. Says which testings were refused and why,
// and at the end how many were new, already there, refused and not sent; true
// when every one is on the server.
bool PushTestings(results::ArchiveReader archive, const std::filesystem::path& logFile, const std::string& stationId,
                  TestingSender& sender, const results::LogWarning& warn, std::ostream& out);

}  // namespace tools
