// The terminal display as a module of the station, loaded only when chosen.

#include "station/display/display_module.h"
#include "station/display/terminal_display.h"

extern "C" void OpenStationDisplay(const std::string&, std::string& problem,
                                   std::unique_ptr<station::Display>& display) {
  display = station::TerminalDisplay::Open(problem);
}
