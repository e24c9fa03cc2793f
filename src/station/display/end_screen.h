#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/bios/video_service.h"

namespace station {

// The PC's last text screen (character and attribute words, row by row) as lines
// for the terminal's normal screen, so that it stays visible after the program:
// each row in its colours with its trailing blanks left off, the blank rows at
// the bottom left off, then one line with the exit status where it is not 0 and
// the note of where the station directory is.
std::string EndScreen(std::span<const std::uint16_t, pc::TextColumns * pc::TextRows> cells, int status,
                      std::string_view directoryNote);

}  // namespace station
