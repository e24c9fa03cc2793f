#pragma once

#include <cstdint>

#include "pc/computer.h"
#include "station/options.h"

namespace station {

// What a user once typed at the DOS prompt for each executable.
std::uint8_t StartVizora(pc::Computer& computer, const Options& options);
std::uint8_t StartCyrkbd(pc::Computer& computer, const Options& options);

extern const StationKind VizoraKind;
extern const StationKind CyrkbdKind;

}  // namespace station
