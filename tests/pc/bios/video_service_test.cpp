/*
 * Calls the BIOS video service through interrupt 10h and checks its effects in video memory, the
 * BIOS data area and the CGA's mode register. The cases cover mode setting, character drawing and
 * scrolling in text and 640-pixel graphics, and the print-screen interrupt that turns pixels back
 * into characters. Cursor position and mode live in the emulated machine, so the calls within a
 * test build on one another.
 */
#include <gtest/gtest.h>

#include <array>

#include "pc/devices/cga.h"
#include "pc/devices/character_rom.h"
#include "support/pc_fixture.h"

namespace {

using testing_support::PcFixture;

// AH selects the function and AL carries its argument, so 0E41h is teletype output of "A". The
// registers that come back are dropped.
void Video(pc::Machine& m, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  pc::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.Interrupt(0x10, r);
}

// Valid for the mode with one bit per pixel, where a cell is one byte wide. Its eight lines are
// not adjacent in memory, so each address goes through GraphicsRowOffset.
std::array<std::uint8_t, 8> CellBytes(const pc::Machine& m, int column, int row) {
  std::array<std::uint8_t, 8> bytes{};
  for (int line = 0; line < 8; ++line)
    bytes[static_cast<std::size_t>(line)] =
        m.AddressSpace().Byte({0xB800, static_cast<std::uint16_t>(pc::GraphicsRowOffset(row * 8 + line) + column)});
  return bytes;
}

constexpr std::array<std::uint8_t, 8> Glyph = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

TEST(VideoService, SetModeFillsTheVideoFieldsOfTheDataArea) {
  PcFixture pc;
  EXPECT_EQ(pc.Bda(pc::bda::VideoMode), 3);  // as booted
  EXPECT_EQ(pc.Bda(pc::bda::CgaModeRegister), 0x29);
  // A marker away from the screen's start: it must be gone after the mode is set. Graphics clears
  // to zero, while text fills with 0720h, a space with attribute 7.
  pc.machine.AddressSpace().SetByte({0xB800, 0x100}, 0x55);
  Video(pc.machine, 0x0006);
  EXPECT_EQ(pc.Bda(pc::bda::VideoMode), 6);
  EXPECT_EQ(pc.Bda(pc::bda::CgaModeRegister), 0x1E);
  EXPECT_EQ(pc.machine.Video().ModeRegister(), 0x1E);
  EXPECT_EQ(pc.BdaWord(pc::bda::ScreenColumns), 80);
  EXPECT_EQ(pc.machine.AddressSpace().Byte({0xB800, 0x100}), 0);
  Video(pc.machine, 0x0003);
  EXPECT_EQ(pc.machine.AddressSpace().Word({0xB800, 0x100}), 0x0720);
}

TEST(VideoService, GraphicsTeletypeDrawsHighCodesFromTheTableOfVector1F) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  Video(m, 0x0006);
  Video(m, 0x0E80, 0x0001);
  EXPECT_EQ(CellBytes(m, 0, 0), (std::array<std::uint8_t, 8>{}));  // vector 1Fh is 0000:0000

  const pc::FarPtr table{0x9000, 0x0010};
  // The table starts with code 80h and has eight bytes for a character, so code 83h is at 3 * 8 =
  // 18h.
  for (std::uint16_t i = 0; i < 8; ++i)
    m.AddressSpace().SetByte(table + static_cast<std::uint16_t>(0x18 + i), Glyph[i]);
  m.SetVector(0x1F, table);
  Video(m, 0x0E83, 0x0000);  // colour 0: still lit on dark
  EXPECT_EQ(CellBytes(m, 1, 0), Glyph);
  EXPECT_EQ(pc.Bda(pc::bda::CursorPositions), 2);
}

TEST(VideoService, GraphicsTeletypeDrawsLowCodesFromTheRomFontOverTheWholeCell) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  Video(m, 0x0006);
  // Lights the whole cell first, so that any line the glyph failed to overwrite would show.
  for (int line = 0; line < 8; ++line) m.AddressSpace().SetByte({0xB800, pc::GraphicsRowOffset(line)}, 0xFF);
  Video(m, 0x0E41, 0x0001);
  std::array<std::uint8_t, 8> expected{};
  std::copy_n(&pc::CharacterRom[0x41 * 8], 8, expected.begin());
  EXPECT_EQ(CellBytes(m, 0, 0), expected);
}

TEST(VideoService, AttributeBit7CombinesByExclusiveOr) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  Video(m, 0x0006);
  // BL is 81h, colour 1 with bit 7 set, and CX asks for one character. The second drawing flips
  // the same pixels back, which leaves the cell dark.
  Video(m, 0x0941, 0x0081, 1);
  Video(m, 0x0941, 0x0081, 1);
  EXPECT_EQ(CellBytes(m, 0, 0), (std::array<std::uint8_t, 8>{}));
}

TEST(VideoService, TextTeletypeWrapsAtColumn80AndScrollsBelowTheLastRow) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  Video(m, 0x0200, 0, 0, 0x184F);  // row 24, column 79
  Video(m, 0x0E41);
  // The row is in the high byte and the column in the low one: still row 24, column 0, because the
  // screen scrolled instead of the cursor moving to a row 25.
  EXPECT_EQ(pc.BdaWord(pc::bda::CursorPositions), 0x1800);
  EXPECT_EQ(m.AddressSpace().Byte({0xB800, (23 * 80 + 79) * 2}), 'A');  // moved up with the scroll
  Video(m, 0x0E42);
  Video(m, 0x0E0D);
  Video(m, 0x0E0A);
  EXPECT_EQ(m.AddressSpace().Byte({0xB800, (23 * 80) * 2}), 'B');
  // A backspace in column 0 stays there and does not climb to the row above.
  Video(m, 0x0E08);
  EXPECT_EQ(pc.BdaWord(pc::bda::CursorPositions), 0x1800);
}

TEST(VideoService, GraphicsScrollMovesPixelRowsUpByACell) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  Video(m, 0x0006);
  // On the last row a line feed has to scroll.
  Video(m, 0x0200, 0, 0, 0x1800);
  Video(m, 0x0EDB, 0x0001);  // blank: the vector is unset; draw something lit instead
  // Pixel row 199 is the last line of text row 24; a scroll by one cell of eight rows takes it to
  // 191 and leaves 199 dark.
  m.AddressSpace().SetByte({0xB800, pc::GraphicsRowOffset(199)}, 0xFF);
  Video(m, 0x0E0A);
  EXPECT_EQ(m.AddressSpace().Byte({0xB800, pc::GraphicsRowOffset(191)}), 0xFF);
  EXPECT_EQ(m.AddressSpace().Byte({0xB800, pc::GraphicsRowOffset(199)}), 0x00);
}

TEST(PrintScreen, ReadsGraphicsCellsBackByTheirGlyphs) {
  PcFixture pc;
  pc::Machine& m = pc.machine;
  Video(m, 0x0006);
  Video(m, 0x0E4F, 1);
  Video(m, 0x0E4B, 1);
  pc::Registers r;
  m.Interrupt(0x05, r);
  // The first two characters are the line end printed ahead of the screen.
  EXPECT_EQ(m.PrinterOutput().substr(0, 5), "\r\nOK ");
}

}  // namespace
