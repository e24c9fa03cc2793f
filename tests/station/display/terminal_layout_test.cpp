#include "station/display/terminal_layout.h"

#include <gtest/gtest.h>

namespace {

using station::CellArea;
using station::TerminalSize;

TEST(TerminalLayout, PutsThePcsScreenOnTheTerminal) {
  const struct {
    TerminalSize size;
    bool pixels;
    bool fits;
    CellArea text, picture;
  } cases[] = {
      {{80, 25}, false, true, {0, 0, 80, 25}, {0, 0, 80, 25}},     // one cell for each character cell
      {{120, 40}, false, true, {20, 7, 80, 25}, {7, 0, 106, 40}},  // centred; the picture 4:3
      {{81, 26}, false, true, {0, 0, 80, 25}, {0, 0, 80, 25}},     // no 4:3 of 80 columns fits
      {{200, 60, 1600, 1200}, false, true, {60, 17, 80, 25}, {0, 0, 200, 60}},
      {{79, 25}, false, false, {}, {}},
      {{80, 24}, true, false, {}, {}},
      // Pixels: the largest 4:3 image, in whole cells of the size the terminal tells.
      {{80, 25, 640, 400}, true, true, {0, 0, 80, 25}, {7, 0, 66, 25}},
      {{200, 60, 1600, 1200}, true, true, {60, 17, 80, 25}, {0, 0, 200, 60}},
      {{200, 50, 2000, 1000}, true, true, {60, 12, 80, 25}, {33, 0, 133, 50}},
      {{100, 30}, true, true, {10, 2, 80, 25}, {10, 0, 80, 30}},  // no pixel size told: cells of 8 by 16
  };
  for (const auto& c : cases) {
    const auto layout = station::LayOutScreen(c.size, c.pixels);
    const std::string name = std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows);
    EXPECT_EQ(layout.fits, c.fits) << name;
    if (!c.fits) continue;
    EXPECT_EQ(layout.text, c.text) << name;
    EXPECT_EQ(layout.picture, c.picture) << name;
  }
}

}  // namespace
