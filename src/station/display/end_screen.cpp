/*
 * Turns a grid of character and attribute words into text with colour escapes. The blank rows at
 * the bottom are counted off first, then each remaining row is written trimmed, and the status and
 * the note come last.
 */
#include "station/display/end_screen.h"

#include "pc/devices/code_page_866.h"
#include "station/display/terminal_screen.h"
#include "station/display/utf8.h"

namespace station {

namespace {

// Only the character in the low byte counts, so a trailing space with a coloured background is cut
// too.
bool IsBlank(std::uint16_t cell) {
  const auto code = static_cast<std::uint8_t>(cell & 0xFFU);
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

// The row's cells up to its last one that is not blank.
std::span<const std::uint16_t> Trimmed(std::span<const std::uint16_t> row) {
  std::size_t length = row.size();
  while (length > 0 && IsBlank(row[length - 1])) --length;
  return row.first(length);
}

}  // namespace

std::string EndScreen(std::span<const std::uint16_t, pc::TextColumns * pc::TextRows> cells, int status,
                      std::string_view directoryNote) {
  int rows = pc::TextRows;
  while (rows > 0 &&
         Trimmed(cells.subspan(static_cast<std::size_t>((rows - 1) * pc::TextColumns), pc::TextColumns)).empty())
    --rows;
  std::string out;
  for (int row = 0; row < rows; ++row) {
    // No attribute byte equals -1, so the first cell of each row sets its colours again after the
    // reset that ended the row before.
    int attribute = -1;
    for (std::uint16_t cell :
         Trimmed(cells.subspan(static_cast<std::size_t>(row * pc::TextColumns), pc::TextColumns))) {
      const auto cellAttribute = static_cast<std::uint8_t>(cell >> 8U);
      if (cellAttribute != attribute) out += TerminalColours(cellAttribute);
      attribute = cellAttribute;
      AppendUtf8(out, pc::CodePage866[cell & 0xFFU]);
    }
    // The reset comes before the line break so that a background colour does not run into the next
    // line.
    out += "\x1B[0m\n";
  }
  if (status != 0) out += "Exit status " + std::to_string(status) + ". ";
  out += directoryNote;
  out += "\n";
  return out;
}

}  // namespace station
