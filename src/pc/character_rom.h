#pragma once

#include <array>
#include <cstdint>

namespace pc {

// The CGA adapter's own 8x8 character ROM for code page 866, eight rows a code,
// top row first, bit 7 the leftmost pixel. Its first half is also the BIOS font.
extern const std::array<std::uint8_t, 2048> CharacterRom;

}  // namespace pc
