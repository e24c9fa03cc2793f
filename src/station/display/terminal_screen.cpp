/*
 * Turns the text page in video memory into one string of escape sequences and UTF-8, sending a
 * cell only when it differs from the copy kept in cells_. The first update, and one after Forget
 * or PlaceAt, sends all 2000 cells; every update ends with the colours reset and the cursor
 * placed.
 */
#include "station/display/terminal_screen.h"

#include "pc/devices/cga.h"
#include "pc/devices/code_page_866.h"
#include "station/display/utf8.h"

namespace station {

namespace {

// The PC's colour numbers in the terminal's order (red and blue change places).
constexpr std::array<int, 8> AnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string TerminalColours(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  // The mask drops the attribute's top bit. Attribute 0x1E gives foreground 90 + 3 = 93 and
  // background 40 + 4 = 44.
  const int background = (attribute >> 4) & 0x07;
  const int fg = (foreground < 8 ? 30 : 90) + AnsiColour[static_cast<std::size_t>(foreground & 7)];
  return "\x1B[0;" + std::to_string(fg) + ";" + std::to_string(40 + AnsiColour[static_cast<std::size_t>(background)]) +
         "m";
}

std::string TerminalTextScreen::Update(const pc::Memory& memory, int cursorColumn, int cursorRow) {
  const auto moveTo = [this](int column, int row) {
    return "\x1B[" + std::to_string(originRow_ + row + 1) + ";" + std::to_string(originColumn_ + column + 1) + "H";
  };
  std::string out;
  int atRow = -1, atColumn = -1;
  int attribute = -1;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const auto index = static_cast<std::size_t>(row * 80 + column);
      const std::uint16_t cell = memory.Word({pc::Cga::VideoSegment, static_cast<std::uint16_t>(index * 2)});
      if (drawn_ && cells_[index] == cell) continue;
      cells_[index] = cell;
      // The terminal's cursor advances by itself, so a run of changed cells needs one move. After
      // column 79 atColumn is 80, which no cell matches, so nothing depends on line wrap.
      if (row != atRow || column != atColumn) out += moveTo(column, row);
      const auto cellAttribute = static_cast<std::uint8_t>(cell >> 8U);
      if (cellAttribute != attribute) {
        out += TerminalColours(cellAttribute);
        attribute = cellAttribute;
      }
      AppendUtf8(out, pc::CodePage866[cell & 0xFFU]);
      atRow = row;
      atColumn = column + 1;
    }
  }
  drawn_ = true;
  out += "\x1B[0m" + moveTo(cursorColumn, cursorRow);
  return out;
}

}  // namespace station
