#pragma once

#include "station/station.h"

namespace station {

// The displays of the station's executables: the window and the terminal.
HostDisplays NativeDisplays();

}  // namespace station
