/*
 * Runs the DOS programs of each kind of station on a simulated computer, the keyboard driver ahead
 * of the program that the user works with.
 */
#include "station/programs.h"

#include <memory>

#include "cyrkbd/driver_program.h"
#include "cyrkbd/key_viewer.h"
#include "vizora/control/vizora_program.h"

namespace station {

const StationKind VizoraKind{"vizora", "The portrait test on a simulated IBM PC.", true, true};
const StationKind CyrkbdKind{"cyrkbd", "The Cyrillic keyboard driver on a simulated IBM PC, with a key viewer.", false};

std::uint8_t StartVizora(pc::Computer& computer, const Options& options) {
  // The driver's own result is dropped; the caller gets only that of the program run after it.
  if (!options.noDriver) computer.Dos().Run(std::make_unique<cyrkbd::DriverProgram>());
  return computer.Dos().Run(std::make_unique<vizora::VizoraProgram>());
}

std::uint8_t StartCyrkbd(pc::Computer& computer, const Options&) {
  computer.Dos().Run(std::make_unique<cyrkbd::DriverProgram>());
  return computer.Dos().Run(std::make_unique<cyrkbd::KeyViewer>());
}

}  // namespace station
