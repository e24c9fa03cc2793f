// The window display as a module of the station, loaded only when chosen.

#include "station/display/display_module.h"
#include "station/display/window_display.h"

extern "C" void OpenStationDisplay(const std::string& stationName, std::string& problem,
                                   std::unique_ptr<station::Display>& display) {
  display = station::WindowDisplay::Open(stationName, problem);
}
