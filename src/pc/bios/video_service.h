#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace pc {

// INT 10h, the BIOS video service for the CGA: set mode (3 and 6, and 2 as a text
// mode), cursor shape and position, scroll up, write character (and attribute),
// teletype output and get mode.
void InstallVideoService(Machine& machine);

// The glyph the BIOS draws for a code in the graphics modes: codes 00h..7Fh from
// the ROM font, 80h..FFh from the table behind vector 1Fh (blank while it is 0000:0000).
std::array<std::uint8_t, 8> GraphicsGlyph(const Machine& machine, std::uint8_t code);

inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;

}  // namespace pc
