#pragma once
// Where things stand in the ROM at segment F000h.

#include <cstdint>

#include "pc/far_ptr.h"

namespace pc::rom {

inline constexpr std::uint16_t Segment = 0xF000;

inline constexpr FarPtr KeyboardServiceEntry{Segment, 0xE82E};    // INT 16h
inline constexpr FarPtr KeyboardInterruptEntry{Segment, 0xE987};  // INT 09h
inline constexpr FarPtr VideoServiceEntry{Segment, 0xF065};       // INT 10h
inline constexpr FarPtr SystemServiceEntry{Segment, 0xF859};      // INT 15h
inline constexpr FarPtr Font{Segment, 0xFA6E};                    // glyphs of codes 00h..7Fh
inline constexpr FarPtr ReturnEntry{Segment, 0xFF53};             // a bare IRET (INT 1Bh)
inline constexpr FarPtr PrintScreenEntry{Segment, 0xFF54};        // INT 05h
inline constexpr FarPtr ResetEntry{Segment, 0xFFF0};
inline constexpr FarPtr BiosDate{Segment, 0xFFF5};  // "MM/DD/YY"
inline constexpr FarPtr BiosYear{Segment, 0xFFFB};  // the two year digits of the date
inline constexpr FarPtr ModelByte{Segment, 0xFFFE};

}  // namespace pc::rom
