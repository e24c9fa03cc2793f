// The station's vizora: boots the PC and runs the portrait test on it.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "station/station.h"
#include "vizora/control/vizora_program.h"

int main(int argc, char** argv) {
  const station::StationKind kind{"vizora", "The portrait test on a simulated IBM PC.", true};
  const std::vector<std::string> args(argv + 1, argv + argc);
  return station::RunStation(
      kind, args,
      [](pc::Computer& computer, const station::Options&) {
        return computer.dos().Run(std::make_unique<vizora::VizoraProgram>());
      },
      std::cin, std::cout, std::cerr);
}
