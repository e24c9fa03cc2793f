#include "station/display/terminal_layout.h"

#include <algorithm>

#include "pc/bios/video_service.h"
#include "station/display/monitor_shape.h"

namespace station {

namespace {

// A terminal that does not tell its pixels most likely has cells twice as tall as wide.
constexpr int UsualCellWidth = 8, UsualCellHeight = 16;

CellArea Centred(const TerminalSize& size, int columns, int rows) {
  return {(size.columns - columns) / 2, (size.rows - rows) / 2, columns, rows};
}

}  // namespace

ScreenLayout LayOutScreen(const TerminalSize& size, bool pixelGraphics) {
  ScreenLayout layout;
  layout.fits = size.columns >= pc::TextColumns && size.rows >= pc::TextRows;
  if (!layout.fits) return layout;
  const bool pixelsTold = size.pixelWidth >= size.columns && size.pixelHeight >= size.rows;
  layout.cellWidth = pixelsTold ? size.pixelWidth / size.columns : UsualCellWidth;
  layout.cellHeight = pixelsTold ? size.pixelHeight / size.rows : UsualCellHeight;
  layout.text = Centred(size, pc::TextColumns, pc::TextRows);
  // The largest 4:3 picture in the terminal's pixels, in whole cells.
  const int width = size.columns * layout.cellWidth, height = size.rows * layout.cellHeight;
  const Extent image = LargestOfMonitorShape(width, height);
  layout.picture =
      Centred(size, std::max(1, image.width / layout.cellWidth), std::max(1, image.height / layout.cellHeight));
  // Drawn in symbols, the picture's text needs a cell for each character cell.
  const bool holdsText = layout.picture.columns >= pc::TextColumns && layout.picture.rows >= pc::TextRows;
  if (!pixelGraphics && !holdsText) layout.picture = layout.text;
  return layout;
}

}  // namespace station
