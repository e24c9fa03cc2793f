// The station's vizora: boots the PC, installs the keyboard driver (unless
// --no-driver) and runs the portrait test.

#include <iostream>
#include <string>
#include <vector>

#include "station/display/display_modules.h"
#include "station/programs.h"
#include "station/station.h"

int main(int argc, char** argv) {
  return station::RunStation(station::VizoraKind, std::vector<std::string>(argv + 1, argv + argc), station::StartVizora,
                             station::DisplayModules(), std::cin, std::cout, std::cerr);
}
