/*
 * Holds the single definition of the table its header declares extern.
 */
#include "pc/character_rom.h"

namespace pc {

const std::array<std::uint8_t, 2048> CharacterRom = {
#include "character_rom_glyphs.inc"
};

}  // namespace pc
