#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/memory.h"

namespace station {

// The terminal's colours for a text attribute of the PC: the 16 foreground
// colours on the 8 background colours.
std::string TerminalColours(std::uint8_t attribute);

// The text screen drawn on a terminal: only the cells that changed since the
// last frame, in the 16 colours of the PC, code page 866 as UTF-8, and the
// cursor where the PC's cursor is.
class TerminalTextScreen {
 public:
  // The bytes to send for the screen as video memory now holds it.
  std::string Update(const pc::Memory& memory, int cursorColumn, int cursorRow);
  void Forget() { drawn_ = false; }
  // Where the screen's top left cell lies on the terminal, 0-based; the next update draws it all.
  void PlaceAt(int column, int row) {
    originColumn_ = column;
    originRow_ = row;
    drawn_ = false;
  }

 private:
  std::array<std::uint16_t, 80 * 25> cells_{};
  bool drawn_ = false;
  int originColumn_ = 0, originRow_ = 0;
};

}  // namespace station
