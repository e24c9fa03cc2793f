#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/memory.h"

namespace station {

// The text screen drawn on a terminal: only the cells that changed since the
// last frame, in the 16 colours of the PC, code page 866 as UTF-8, and the
// cursor where the PC's cursor is.
class TerminalTextScreen {
 public:
  // The bytes to send for the screen as video memory now holds it.
  std::string Update(const pc::Memory& memory, int cursorColumn, int cursorRow);
  void Forget() { drawn_ = false; }

 private:
  std::array<std::uint16_t, 80 * 25> cells_{};
  bool drawn_ = false;
};

}  // namespace station
