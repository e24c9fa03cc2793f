#pragma once

#include <array>
#include <cstdint>

namespace pc {

// The CGA adapter's own 8x8 character ROM for code page 866, eight rows a code,
// top row first, bit 7 the leftmost pixel. Its first half is also the BIOS font.
// The glyphs are generated at build time from the host's console font.
inline constexpr std::array<std::uint8_t, 2048> CharacterRom = {
#include "character_rom_glyphs.inc"
};

}  // namespace pc
