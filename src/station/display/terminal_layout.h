#pragma once

namespace station {

// The terminal's size in cells, and in pixels where it tells them (0 where not).
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool operator==(const TerminalSize&) const = default;
};

// A block of the terminal's cells, 0-based.
struct CellArea {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
  bool operator==(const CellArea&) const = default;
};

// Where the PC's screen goes on the terminal. The 80x25 character cells of the
// text mode, one terminal cell each, centred. The picture of the graphics mode in
// the monitor's 4:3 shape as large as the terminal holds, in whole cells, centred;
// drawn in symbols, on no fewer cells than the text mode's (its text stays text).
struct ScreenLayout {
  bool fits = false;  // the terminal has at least 80x25 cells
  CellArea text;
  CellArea picture;
  int cellWidth = 0;  // the pixels of one terminal cell, as told or as usual
  int cellHeight = 0;
};

ScreenLayout LayOutScreen(const TerminalSize& size, bool pixelGraphics);

}  // namespace station
