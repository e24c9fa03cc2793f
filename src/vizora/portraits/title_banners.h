#pragma once
// The two title banners along the bottom of the title screen: 320x20 pictures in
// the put-picture format, a lit bar with dark lettering. Together they form one
// caption; the second covers the last 16 columns of the first.

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/devices/character_rom.h"

namespace vizora {

inline constexpr std::string_view TitleCaption = "L: RECALL A TESTING - ANY OTHER KEY: NEW TESTING";

namespace banner_art {

inline constexpr int Width = 320;
inline constexpr int Height = 20;
inline constexpr int RowBytes = Width / 8;
inline constexpr std::size_t PictureBytes = 6 + RowBytes * Height;
inline constexpr int Overlap = 16;
inline constexpr int FirstX = 16;  // where the first banner stands
inline constexpr int BottomY = 199;
inline constexpr int LineWidth = 2 * Width - Overlap;  // the caption line from x = 16 to 639

// The letters are the BIOS's own 8x8 glyphs, set in whole character cells, so
// that wherever the screen is read as text (a terminal) the caption reads too.
inline constexpr int GlyphSize = pc::GlyphSize;
inline constexpr int CaptionWidth = static_cast<int>(TitleCaption.size()) * GlyphSize;
inline constexpr int CaptionLeft = (LineWidth - CaptionWidth) / 2 / GlyphSize * GlyphSize;
inline constexpr int TopRow = 4;
static_assert((FirstX + CaptionLeft) % GlyphSize == 0 && (BottomY + 1 - Height + TopRow) % GlyphSize == 0,
              "the letters fill whole character cells");
static_assert(CaptionWidth <= LineWidth, "the caption fits the two banners");

// Whether pixel (x, y) of the whole caption line is lit: the bar is, the letters are not.
constexpr bool LinePixel(int x, int y) {
  if (x < CaptionLeft || x >= CaptionLeft + CaptionWidth || y < TopRow || y >= TopRow + GlyphSize) return true;
  const auto code = static_cast<std::uint8_t>(TitleCaption[static_cast<std::size_t>((x - CaptionLeft) / GlyphSize)]);
  return !pc::GlyphLit(code, (x - CaptionLeft) % GlyphSize, y - TopRow);
}

// One banner: the caption line from its pixel firstX on, rows stored bottom first.
constexpr std::array<std::uint8_t, PictureBytes> Banner(int firstX) {
  std::array<std::uint8_t, PictureBytes> picture{1, 0, Width & 0xFF, Width >> 8, Height, 0};
  for (int stored = 0; stored < Height; ++stored) {
    const int y = Height - 1 - stored;
    for (int x = 0; x < Width; ++x)
      if (LinePixel(firstX + x, y))
        picture[static_cast<std::size_t>(6 + stored * RowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
  }
  return picture;
}

}  // namespace banner_art

inline constexpr auto TitleBanner1 = banner_art::Banner(0);
inline constexpr auto TitleBanner2 = banner_art::Banner(banner_art::Width - banner_art::Overlap);

}  // namespace vizora
