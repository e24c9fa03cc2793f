#pragma once

#include "pc/machine.h"

namespace pc {

// INT 05h: prints the screen, row by row, to the machine's printer. In a graphics
// mode each cell is read back by matching its pixels against the glyphs the BIOS
// draws; a cell that matches none prints as a blank.
void InstallPrintScreen(Machine& machine);

}  // namespace pc
