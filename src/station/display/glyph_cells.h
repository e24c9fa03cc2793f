#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "pc/devices/cga.h"

namespace station {

// The glyphs the BIOS draws in the graphics mode for the 256 codes, eight rows
// each, top row first, bit 7 the leftmost pixel.
using GlyphSet = std::array<std::array<std::uint8_t, 8>, 256>;

// A character cell of the 640x200 picture that holds a glyph and nothing else.
struct GlyphCell {
  std::uint8_t code = 0;
  std::uint8_t colour = 0;  // the colour number of its lit pixels
  bool inverse = false;     // the glyph dark on lit
};

inline constexpr int GlyphColumns = 80, GlyphRows = 25;
using GlyphCells = std::array<std::optional<GlyphCell>, GlyphColumns * GlyphRows>;

// Every 8x8 cell of the picture (colour numbers, row by row) whose lit pixels,
// all of one colour, are exactly those of a glyph, or exactly those it leaves
// dark. A blank cell is a space, a wholly lit one an inverse space; where two
// codes draw the same glyph, the printable one (from 20h up) is taken, and a
// letter that Latin and Cyrillic draw alike is read in the script of its word.
GlyphCells MatchGlyphCells(std::span<const std::uint8_t, pc::Cga::Pixels> picture, const GlyphSet& glyphs);

}  // namespace station
