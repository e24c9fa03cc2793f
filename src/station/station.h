#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/computer.h"
#include "station/display/display.h"
#include "station/options.h"

namespace station {

// What the station runs on a freshly booted PC, as a user once did at the DOS
// prompt; gives the return code of the last program.
using ProgramStarter = std::function<std::uint8_t(pc::Computer&, const Options&)>;

// Opens a display of the host for the station of that name; nothing, with the
// reason, where it cannot.
using DisplayOpener = std::function<std::unique_ptr<Display>(const std::string& stationName, std::string& problem)>;
// The displays an executable offers besides the headless one, which every station has.
using HostDisplays = std::map<DisplayKind, DisplayOpener>;

inline constexpr int StatusBreak = 255;   // the test ended by Ctrl-Break
inline constexpr int StatusClosed = 130;  // the user closed the window
inline constexpr int StatusInputExhausted = 124;
inline constexpr int StatusUsageError = 125;
inline constexpr int StatusMachineFault = 126;

// One run of the station: the options, the key script, the PC booted on the
// station directory, the programs (started anew after a machine reset) on the
// display chosen among the host's, the screenshot and the printer's output at the
// end. Gives the exit status; whatever nothing else caught ends the run with a
// message and 126.
int RunStation(const StationKind& kind, const std::vector<std::string>& args, const ProgramStarter& start,
               const HostDisplays& displays, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace station
