#pragma once

#include <memory>
#include <string>

#include "station/display/display.h"

// The one function a display module of the station exports: opens its display for
// the station of that name, or leaves it empty and says why. The module takes the
// machine and the station from the executable that loads it.
extern "C" void OpenStationDisplay(const std::string& stationName, std::string& problem,
                                   std::unique_ptr<station::Display>& display);
