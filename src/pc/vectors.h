#pragma once
// The interrupt vectors the machine's BIOS and DOS serve or call, by what they are.

#include <cstdint>

namespace pc::vector {

inline constexpr std::uint8_t PrintScreen = 0x05;
inline constexpr std::uint8_t KeyboardInterrupt = 0x09;  // IRQ 1
inline constexpr std::uint8_t VideoService = 0x10;
inline constexpr std::uint8_t SystemService = 0x15;
inline constexpr std::uint8_t KeyboardService = 0x16;
inline constexpr std::uint8_t CtrlBreak = 0x1B;
inline constexpr std::uint8_t GraphicsGlyphs = 0x1F;  // far pointer to the glyphs of codes 80h..FFh
inline constexpr std::uint8_t ProgramEnd = 0x20;
inline constexpr std::uint8_t DosService = 0x21;

}  // namespace pc::vector
