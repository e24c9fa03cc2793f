/*
 * Writes mode and colour values to the CGA's ports, fills video memory by hand and checks the
 * rendered frame. A frame has one colour number for a pixel, 640 to a row. The last test takes
 * such frames as the reference for the RGBA renderer, so the two must agree in the modes it lists.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pc/devices/cga.h"
#include "pc/devices/character_rom.h"
#include "pc/memory.h"

namespace {

std::vector<std::uint8_t> Render(const pc::Cga& cga, const pc::Memory& memory) {
  std::vector<std::uint8_t> frame(pc::Cga::Pixels);
  // The span has a fixed extent, so the vector must have exactly Pixels elements.
  cga.Render(memory, std::span<std::uint8_t, pc::Cga::Pixels>(frame.data(), frame.size()));
  return frame;
}

TEST(Cga, HighResolutionModeInterleavesTheRows) {
  pc::Memory memory;
  pc::Cga cga;
  cga.Out(pc::Cga::ModePort, 0x1E);
  // The low four bits choose the foreground, here 15.
  cga.Out(pc::Cga::ColorPort, 0x3F);
  // Even rows start at 0000h and odd rows at 2000h, with 80 bytes to a row, so row 2 follows row 0
  // at 0050h. Bit 7 is the leftmost pixel of a byte.
  memory.SetByte({0xB800, 0x0000}, 0x80);       // row 0, leftmost pixel
  memory.SetByte({0xB800, 0x2000}, 0x01);       // row 1, pixel 7
  memory.SetByte({0xB800, 0x0050 + 79}, 0x01);  // row 2, last pixel
  const auto frame = Render(cga, memory);
  EXPECT_EQ(frame[0], 15);
  EXPECT_EQ(frame[1], 0);
  EXPECT_EQ(frame[640 + 7], 15);
  EXPECT_EQ(frame[2 * 640 + 639], 15);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 15), 3);
}

TEST(Cga, TextModeDrawsTheCharacterRomInItsColours) {
  pc::Memory memory;
  pc::Cga cga;
  cga.Out(pc::Cga::ModePort, 0x29);
  // A cell is a character byte and an attribute byte, so cell 81 starts at offset 162. On screen
  // it covers pixels 8 to 15 in both directions, and the two corners checked below bound it.
  memory.SetByte({0xB800, 2 * (80 + 1)}, 0xDB);      // full block at row 1, column 1
  memory.SetByte({0xB800, 2 * (80 + 1) + 1}, 0x9E);  // yellow on blue, blink bit set
  const auto frame = Render(cga, memory);
  EXPECT_EQ(frame[8 * 640 + 8], 14);
  EXPECT_EQ(frame[15 * 640 + 15], 14);
  EXPECT_EQ(frame[0], 0);
  EXPECT_EQ(pc::CharacterRom[0xDB * 8], 0xFF);
}

TEST(Cga, ShowsNothingWithTheVideoSignalOff) {
  pc::Memory memory;
  pc::Cga cga;
  // Differs from 1Eh by the cleared bit 3, which enables the video signal.
  cga.Out(pc::Cga::ModePort, 0x16);
  memory.SetByte({0xB800, 0}, 0xFF);
  const auto frame = Render(cga, memory);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), static_cast<long>(frame.size()));
}

TEST(Cga, RgbaFramesShowTheColourNumbersInThePalette) {
  // Random video memory in each mode the screen has, with the foreground and
  // border colours a program may choose.
  const struct {
    std::uint8_t mode, colour;
  } cases[] = {{0x1E, 0x3F}, {0x1E, 0x07}, {0x1A, 0x0C}, {0x1E, 0x00}, {0x29, 0x00}, {0x09, 0x00}, {0x16, 0x0F}};
  // The fixed seed gives the same memory contents on every run, so a failure can be repeated.
  std::mt19937 random(5);
  for (const auto& c : cases) {
    pc::Memory memory;
    for (std::uint16_t offset = 0; offset < pc::Cga::VideoBytes; ++offset)
      memory.SetByte({pc::Cga::VideoSegment, offset}, static_cast<std::uint8_t>(random()));
    pc::Cga cga;
    cga.Out(pc::Cga::ModePort, c.mode);
    cga.Out(pc::Cga::ColorPort, c.colour);
    const auto colours = Render(cga, memory);
    std::vector<std::uint8_t> expected;
    // Expands a colour number to its palette bytes and an opaque alpha, four bytes for a pixel.
    for (std::uint8_t colour : colours) {
      expected.insert(expected.end(), pc::Cga::Palette[colour].begin(), pc::Cga::Palette[colour].end());
      expected.push_back(0xFF);
    }
    std::vector<std::uint8_t> rgba(pc::Cga::Pixels * 4);
    cga.RenderRgba(memory, std::span<std::uint8_t, pc::Cga::Pixels * 4>(rgba.data(), rgba.size()));
    EXPECT_EQ(rgba, expected) << "mode " << int{c.mode} << ", colour " << int{c.colour};
  }
}

}  // namespace
