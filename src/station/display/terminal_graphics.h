#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pc/cga.h"

namespace station {

// The graphics mode's picture for the terminal through libchafa, at the 4:3 shape
// of the monitor: 80 columns of cells about twice as tall as wide, 30 rows; in
// sixel, kitty or iTerm2 images where the terminal is known to have them, block
// symbols elsewhere. Gives the bytes to print from the top left corner of a raw
// terminal.
std::string GraphicsPicture(std::span<const std::uint8_t, pc::Cga::Pixels * 4> rgba);

}  // namespace station
