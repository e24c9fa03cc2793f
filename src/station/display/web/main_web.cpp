// The station in a browser page. The page names the station by the program's name
// (vizora, or cyrkbd for the key viewer) and gives it the station's options, with
// --display window for itself.

#include <emscripten.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "station/display/web/web_display.h"
#include "station/programs.h"
#include "station/station.h"

namespace {

// clang-format off
EM_JS(void, PageStationEnded, (int status), { Module.page.ended(status); });
// clang-format on

// In the browser the page is the station's window.
const station::HostDisplays BrowserDisplays = {
    {station::DisplayKind::Window,
     [](const std::string&, std::string&) -> std::unique_ptr<station::Display> {
       return std::make_unique<station::WebDisplay>();
     }},
};

}  // namespace

int main(int argc, char** argv) {
  const bool viewer = argc > 0 && std::string_view(argv[0]) == station::CyrkbdKind.name;
  int status = station::StatusMachineFault;
  try {
    status = station::RunStation(
        viewer ? station::CyrkbdKind : station::VizoraKind, std::vector<std::string>(argv + 1, argv + argc),
        viewer ? station::StartCyrkbd : station::StartVizora, BrowserDisplays, std::cin, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  PageStationEnded(status);
  return status;
}
