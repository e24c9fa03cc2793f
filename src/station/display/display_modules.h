#pragma once

#include "station/station.h"

namespace station {

// The window and the terminal of the station's executables, each a module beside
// the executable, loaded only when that display is chosen: a headless run loads
// neither, nor the libraries they need (SDL2; libchafa and glib).
HostDisplays DisplayModules();

}  // namespace station
