// The station's cyrkbd: boots the PC, installs the keyboard driver and runs the
// key viewer, in which the layouts can be tried.

#include <iostream>
#include <string>
#include <vector>

#include "station/display/display_modules.h"
#include "station/programs.h"
#include "station/station.h"

int main(int argc, char** argv) {
  return station::RunStation(station::CyrkbdKind, std::vector<std::string>(argv + 1, argv + argc), station::StartCyrkbd,
                             station::DisplayModules(), std::cin, std::cout, std::cerr);
}
