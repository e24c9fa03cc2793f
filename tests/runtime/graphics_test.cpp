/*
 * Draws through the runtime's graphics library on a scripted PC and checks the resulting video
 * memory or window. Each test calls HighResolution first, and Lit and LitCount then take the
 * screen as 640 x 200 with one bit a pixel. The colour table and the window are state kept between
 * calls, so they must be set before the fill or picture that uses them.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pc/devices/cga.h"
#include "support/runtime_program.h"

namespace {

using testing_support::ScriptedPc;

// The leftmost pixel of a byte is its highest bit: x = 10 is in byte 1 of the row, under the mask
// 80h >> 2 = 20h. The row's start comes from GraphicsRowOffset because CGA memory doesn't hold the
// rows in order from top to bottom.
bool Lit(const pc::Machine& m, int x, int y) {
  return (m.AddressSpace().Byte({0xB800, static_cast<std::uint16_t>(pc::GraphicsRowOffset(y) + x / 8)}) &
          (0x80U >> static_cast<unsigned>(x % 8))) != 0;
}

int LitCount(const pc::Machine& m) {
  int count = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) count += Lit(m, x, y) ? 1 : 0;
  return count;
}

TEST(Graphics, AFillThroughTheInvertingColourTableInvertsAndASecondRestores) {
  ScriptedPc pc;
  int afterFirst = 0, afterSecond = 0;
  pc.Run("", [&](runtime::Runtime& rt) {
    auto& g = rt.GraphicsLibrary();
    g.HighResolution();
    g.SetColorTable(1, 0, 2, 3);
    // Entry 0 is what dark pixels become and entry 1 what lit ones become; colour -1 sends the
    // fill through them. The window includes both its edges, so 3 to 12 by 10 to 11 is 10 x 2
    // pixels.
    g.SetWindow(3, 10, 12, 11);
    g.FillWindow(-1);
    afterFirst = LitCount(rt.Machine());
    g.FillWindow(-1);
    afterSecond = LitCount(rt.Machine());
  });
  EXPECT_EQ(afterFirst, 10 * 2);
  EXPECT_EQ(afterSecond, 0);
}

// Every pixel of the window as the colour (or its table) makes it, every other
// pixel as it was: windows within one byte, across byte edges and the whole
// screen, under each plain colour and each table a translating fill can meet.
TEST(Graphics, AFillChangesExactlyThePixelsOfItsWindow) {
  struct Case {
    runtime::Graphics::Window window;
    // -1 fills through the table. Of the plain colours only the lowest bit counts, so 3 lights
    // pixels as 1 does.
    int colour;
    std::array<int, 2> table;  // the colours of dark and lit pixels
  };
  const Case cases[] = {
      {{3, 10, 5, 11}, 1, {0, 1}},   {{9, 0, 14, 199}, 0, {0, 1}},   {{0, 0, 639, 199}, 1, {0, 1}},
      {{7, 5, 8, 6}, -1, {1, 0}},    {{1, 3, 630, 190}, -1, {1, 0}}, {{8, 20, 23, 40}, -1, {0, 0}},
      {{13, 2, 333, 9}, -1, {1, 1}}, {{13, 2, 333, 9}, -1, {0, 1}},  {{100, 50, 101, 51}, 3, {0, 1}},
  };
  for (const Case& c : cases) {
    ScriptedPc pc;
    std::vector<std::uint8_t> before;
    pc.Run("", [&](runtime::Runtime& rt) {
      auto& g = rt.GraphicsLibrary();
      g.HighResolution();
      // As 37 is odd, the bytes run through all 256 values, giving the fill both dark and lit
      // pixels to change or keep.
      for (std::uint16_t i = 0; i < 0x4000; ++i)
        rt.Machine().AddressSpace().SetByte({0xB800, i}, static_cast<std::uint8_t>(i * 37U));
      // Copied before the fill, which overwrites the same memory.
      before.assign(rt.Machine().AddressSpace().Bytes(pc::Cga::VideoBase, pc::Cga::VideoBytes).begin(),
                    rt.Machine().AddressSpace().Bytes(pc::Cga::VideoBase, pc::Cga::VideoBytes).end());
      g.SetColorTable(c.table[0], c.table[1], 2, 3);
      g.SetWindow(c.window.x1, c.window.y1, c.window.x2, c.window.y2);
      g.FillWindow(c.colour);
    });
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool was = (before[static_cast<std::size_t>(pc::GraphicsRowOffset(y) + x / 8)] &
                          (0x80U >> static_cast<unsigned>(x % 8))) != 0;
        const bool inside = x >= c.window.x1 && x <= c.window.x2 && y >= c.window.y1 && y <= c.window.y2;
        const bool expected = !inside ? was : c.colour == -1 ? (c.table[was ? 1 : 0] & 1) != 0 : (c.colour & 1) != 0;
        wrong += Lit(pc.Machine(), x, y) != expected ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0) << "window " << c.window.x1 << "," << c.window.y1 << " " << c.window.x2 << "," << c.window.y2
                        << " colour " << c.colour << " table " << c.table[0] << c.table[1];
  }
}

TEST(Graphics, AnEmptyOrInvertedWindowIsIgnoredAndCoordinatesAreClamped) {
  ScriptedPc pc;
  std::vector<runtime::Graphics::Window> windows;
  pc.Run("", [&](runtime::Runtime& rt) {
    auto& g = rt.GraphicsLibrary();
    g.HighResolution();
    g.SetWindow(10, 10, 20, 20);
    g.SetWindow(30, 10, 30, 20);  // x1 = x2
    windows.push_back(g.CurrentWindow());
    g.SetWindow(50, 40, 20, 60);  // inverted
    windows.push_back(g.CurrentWindow());
    g.SetWindow(-8, -3, 900, 250);
    windows.push_back(g.CurrentWindow());
    // Both x values clamp to 639, so the call is ignored and the full-screen window set before it
    // stays, with x1 still 0.
    g.SetWindow(700, 0, 800, 10);  // empty once clamped
    windows.push_back(g.CurrentWindow());
  });
  EXPECT_EQ(windows[0].x1, 10);
  EXPECT_EQ(windows[1].x2, 20);
  EXPECT_EQ(windows[2].x1, 0);
  EXPECT_EQ(windows[2].y2, 199);
  EXPECT_EQ(windows[3].x2, 639);
  EXPECT_EQ(windows[3].x1, 0);
}

TEST(Graphics, PutPictureDrawsBottomRowFirstFromTheLowerLeftCorner) {
  ScriptedPc pc;
  // The header is three words, low byte first: 1 bit a pixel, width 0140h = 320, height 20. Rows
  // of 40 bytes follow, the first one solid and the others with only their leftmost pixel lit.
  std::vector<std::uint8_t> picture = {1, 0, 0x40, 0x01, 20, 0};  // 320 x 20, one bit a pixel
  for (int row = 0; row < 20; ++row)
    for (int byte = 0; byte < 40; ++byte) picture.push_back(row == 0 ? 0xFF : (byte == 0 ? 0x80 : 0x00));
  pc.Run("", [&](runtime::Runtime& rt) {
    rt.GraphicsLibrary().HighResolution();
    rt.GraphicsLibrary().PutPicture(picture, 16, 199);
  });
  const pc::Machine& m = pc.Machine();
  EXPECT_TRUE(Lit(m, 16, 199));  // the stored first row is the bottom row
  EXPECT_TRUE(Lit(m, 335, 199));
  EXPECT_FALSE(Lit(m, 336, 199));
  EXPECT_TRUE(Lit(m, 16, 180));  // the top row of the picture
  EXPECT_FALSE(Lit(m, 16, 179));
  EXPECT_FALSE(Lit(m, 17, 180));
  // The solid row gives 320 pixels and each of the other 19 rows gives one.
  EXPECT_EQ(LitCount(m), 320 + 19);
}

TEST(Graphics, PutPictureTranslatesThroughTheColourTableAndChecksItsBitsPerPixel) {
  ScriptedPc pc;
  const std::vector<std::uint8_t> dark = {1, 0, 8, 0, 1, 0, 0x00};
  // Two bits a pixel don't match the screen's one, so this picture draws nothing and the count
  // stays at the 8 pixels of the first.
  const std::vector<std::uint8_t> twoBits = {2, 0, 8, 0, 1, 0, 0xFF, 0xFF};
  pc.Run("", [&](runtime::Runtime& rt) {
    rt.GraphicsLibrary().HighResolution();
    rt.GraphicsLibrary().SetColorTable(1, 0, 2, 3);
    rt.GraphicsLibrary().PutPicture(dark, 0, 0);
    rt.GraphicsLibrary().PutPicture(twoBits, 0, 5);
  });
  // The stored 00h shows as FFh because the table turns dark into lit.
  EXPECT_EQ(pc.Machine().AddressSpace().Byte({0xB800, 0}), 0xFF);
  EXPECT_EQ(LitCount(pc.Machine()), 8);
}

TEST(Graphics, TextAfterTheGraphicsInitGoesThroughTheBios) {
  ScriptedPc pc;
  pc.Run("", [](runtime::Runtime& rt) {
    rt.GraphicsLibrary().HighResolution();
    rt.Screen().GoToXY(3, 2);
    rt.Screen().Write("\xDB");  // vector 1Fh unset: a blank cell
    rt.Screen().Write("I");
  });
  EXPECT_EQ(pc.Machine().AddressSpace().Byte({0xB800, pc::GraphicsRowOffset(8) + 2}), 0);
  EXPECT_NE(pc.Machine().AddressSpace().Byte({0xB800, pc::GraphicsRowOffset(9) + 3}), 0);
}

}  // namespace
