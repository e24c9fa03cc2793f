#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pc/devices/cga.h"
#include "station/display/glyph_cells.h"
#include "station/display/terminal_layout.h"

namespace station {

// How the terminal draws pictures, as libchafa reads it from the environment.
enum class TerminalPixels { Symbols, Kitty, Iterm2, Sixels };
TerminalPixels DetectTerminalPixels();

// The bytes that draw the graphics mode's picture (colour numbers, row by row) on
// a raw terminal where the layout puts it, in colours of the 256-colour palette's
// own, so that lit stays light and dark stays dark under any theme. With block
// symbols, the cells that hold a glyph are that character in normal or reverse
// video and libchafa draws the rest; with pixels the whole picture is one image.
std::string GraphicsPicture(std::span<const std::uint8_t, pc::Cga::Pixels> picture, const GlyphSet& glyphs,
                            const ScreenLayout& layout, TerminalPixels pixels);

}  // namespace station
