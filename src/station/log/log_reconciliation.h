#pragma once

#include <string_view>

#include "pc/dos/dos_files.h"
#include "station/log/research_log_file.h"

namespace station {

// Brings the research log into agreement with the archive when the station starts:
// a last line left unfinished is cut off (with a warning), then each testing that
// the archive of the PC's folder holds and the log has no line of gets a line
// marked recovered, saying that its facts were lost, with the machine, the
// station's version and the station directory's id of this run. So every stored testing has its one line, and the
// next line logged starts on a line of its own. A log that cannot be read is left
// to its writer, which reports it.
void ReconcileResearchLog(ResearchLogFile& log, const pc::DosFiles& files, std::string_view machine,
                          std::string_view station, std::string_view stationId);

}  // namespace station
