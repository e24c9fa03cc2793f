#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

// The CGA adapter's own 8x8 character ROM for code page 866, eight rows a code,
// top row first, bit 7 the leftmost pixel. Its first half is also the BIOS font.
// The glyphs are generated at build time from the host's console font.
inline constexpr std::array<std::uint8_t, 2048> CharacterRom = {
#include "character_rom_glyphs.inc"
};

inline constexpr int GlyphSize = 8;

// Whether the code's glyph lights pixel (x, y) of its cell, both from 0 to 7.
constexpr bool GlyphLit(std::uint8_t code, int x, int y) {
  const std::uint8_t row = CharacterRom[static_cast<std::size_t>(code * GlyphSize + y)];
  return (row & (0x80U >> static_cast<unsigned>(x))) != 0;
}

}  // namespace pc
