/*
 * Pairs each display kind with a function that opens it; building the list opens nothing.
 */
#include "station/host_displays.h"

#include "station/display/terminal_display.h"
#include "station/display/window_display.h"

namespace station {

HostDisplays NativeDisplays() {
  return {
      {DisplayKind::Window, [](const std::string& stationName, std::string& problem) -> std::unique_ptr<Display> {
         return WindowDisplay::Open(stationName, problem);
       }},
      {DisplayKind::Terminal, [](const std::string&, std::string& problem) -> std::unique_ptr<Display> {
         // The terminal's opener takes no name, so the station's is ignored.
         return TerminalDisplay::Open(problem);
       }},
  };
}

}  // namespace station
