#pragma once
// The two title banners along the bottom of the title screen: 320x20 pictures in
// the put-picture format, a lit bar with dark lettering 14 rows high. Together
// they form one caption; the second covers the last 16 columns of the first.

#include <array>
#include <cstdint>
#include <string_view>

namespace vizora {

inline constexpr std::string_view TitleCaption = "L: RECALL A TESTING - ANY OTHER KEY: NEW TESTING";

namespace banner_art {

inline constexpr int Width = 320;
inline constexpr int Height = 20;
inline constexpr int RowBytes = Width / 8;
inline constexpr std::size_t PictureBytes = 6 + RowBytes * Height;
inline constexpr int Overlap = 16;
inline constexpr int LineWidth = 2 * Width - Overlap;  // the caption line from x = 16 to 639
inline constexpr int Scale = 2;                        // each pixel of the art, 2 by 2
inline constexpr int Advance = 6 * Scale;
inline constexpr int TopRow = 3;

struct Glyph {
  char c;
  std::array<std::string_view, 7> rows;
};

// The letters of the caption, 5 by 7.
inline constexpr std::array<Glyph, 18> Font = {{
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {':', {".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
}};

constexpr const Glyph& GlyphOf(char c) {
  for (const Glyph& glyph : Font)
    if (glyph.c == c) return glyph;
  return Font.back();
}

// Whether pixel (x, y) of the whole caption line is lit: the bar is, the letters are not.
constexpr bool LinePixel(int x, int y) {
  const int captionWidth = static_cast<int>(TitleCaption.size()) * Advance - Scale;
  const int left = (LineWidth - captionWidth) / 2;
  const int column = (x - left) / Advance;
  const int inGlyphX = (x - left) % Advance / Scale;
  const int inGlyphY = (y - TopRow) / Scale;
  if (x < left || column >= static_cast<int>(TitleCaption.size()) || inGlyphX >= 5 || y < TopRow ||
      inGlyphY >= 7)
    return true;
  return GlyphOf(TitleCaption[static_cast<std::size_t>(column)]).rows[static_cast<std::size_t>(inGlyphY)]
             [static_cast<std::size_t>(inGlyphX)] != '#';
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

static_assert(TitleCaption.size() * Advance <= LineWidth, "the caption fits the two banners");

}  // namespace banner_art

inline constexpr auto TitleBanner1 = banner_art::Banner(0);
inline constexpr auto TitleBanner2 = banner_art::Banner(banner_art::Width - banner_art::Overlap);

}  // namespace vizora
