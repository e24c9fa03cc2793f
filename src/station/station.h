#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "pc/computer.h"
#include "station/options.h"

namespace station {

// What the station runs on a freshly booted PC, as a user once did at the DOS
// prompt; gives the return code of the last program.
using ProgramStarter = std::function<std::uint8_t(pc::Computer&, const Options&)>;

inline constexpr int StatusClosed = 130;  // the user closed the window
inline constexpr int StatusInputExhausted = 124;
inline constexpr int StatusUsageError = 125;
inline constexpr int StatusMachineFault = 126;

// One run of the station: the options, the key script, the PC booted on the
// station directory, the programs (started anew after a machine reset), the
// screenshot and the printer's output at the end. Gives the exit status.
int RunStation(const StationKind& kind, const std::vector<std::string>& args, const ProgramStarter& start,
               std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace station
