/*
 * Draws glyphs of the PC's character ROM pixel by pixel into a dark picture and checks what
 * MatchGlyphCells reads back from its cells of 8 by 8 pixels. The first test covers normal and
 * reverse video, blanks and cells that hold no glyph; the second covers letters that look the same
 * in two scripts. In both, one glyph set serves for drawing and for matching, so the bitmaps agree
 * exactly.
 */
#include "station/display/glyph_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/devices/character_rom.h"

namespace {

station::GlyphSet RomGlyphs() {
  station::GlyphSet glyphs{};
  for (std::size_t code = 0; code < 256; ++code)
    for (std::size_t line = 0; line < 8; ++line) glyphs[code][line] = pc::CharacterRom[code * 8 + line];
  return glyphs;
}

// A dark picture with the glyph of a code put in at a cell, lit in a colour, or dark on lit.
void Put(std::vector<std::uint8_t>& picture, int column, int row, const std::array<std::uint8_t, 8>& glyph,
         std::uint8_t colour, bool inverse) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The top bit is the leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01.
      const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80U >> x)) != 0;
      // All 64 pixels of the cell are written, the dark ones too, so a flaw meant for a cell has
      // to be drawn after its glyph.
      picture[static_cast<std::size_t>((row * 8 + y) * pc::Cga::Width + column * 8 + x)] = set != inverse ? colour : 0;
    }
}

TEST(GlyphCells, ReadTheGlyphsOfTheSetInForceAsCharactersInNormalOrReverseVideo) {
  const station::GlyphSet glyphs = RomGlyphs();
  std::vector<std::uint8_t> picture(pc::Cga::Pixels);
  Put(picture, 0, 0, glyphs['A'], 15, false);
  Put(picture, 1, 0, glyphs[0x8F], 15, true);  // П, dark on lit
  Put(picture, 79, 24, glyphs['z'], 3, false);
  picture[static_cast<std::size_t>(8 * pc::Cga::Width + 16 + 3)] = 15;  // one stray pixel in the cell at (2, 1)
  Put(picture, 3, 1, glyphs['B'], 15, false);
  // This is the cell's top left pixel; with two lit colours in it, the cell is expected to give
  // nothing.
  picture[static_cast<std::size_t>(8 * pc::Cga::Width + 24)] = 2;  // a second colour in the cell at (3, 1)
  for (int x = 32; x < 40; ++x)
    for (int y = 8; y < 16; ++y) picture[static_cast<std::size_t>(y * pc::Cga::Width + x)] = 15;  // (4, 1) wholly lit

  const auto cells =
      station::MatchGlyphCells(std::span<const std::uint8_t, pc::Cga::Pixels>(picture.data(), picture.size()), glyphs);
  const auto at = [&cells](int column, int row) { return cells[static_cast<std::size_t>(row * 80 + column)]; };
  const struct {
    int column, row;
    std::optional<station::GlyphCell> expected;
  } cases[] = {
      {0, 0, station::GlyphCell{'A', 15, false}},
      {1, 0, station::GlyphCell{0x8F, 15, true}},
      {79, 24, station::GlyphCell{'z', 3, false}},
      {5, 5, station::GlyphCell{' ', 0, false}},
      {2, 1, std::nullopt},
      {3, 1, std::nullopt},
      {4, 1, station::GlyphCell{' ', 15, true}},
  };
  for (const auto& c : cases) {
    const auto cell = at(c.column, c.row);
    // Whether there is a glyph at all is settled first, because the comparisons below dereference
    // both optionals.
    ASSERT_EQ(cell.has_value(), c.expected.has_value()) << c.column << "," << c.row;
    if (!cell) continue;
    EXPECT_EQ(cell->code, c.expected->code) << c.column << "," << c.row;
    EXPECT_EQ(cell->colour, c.expected->colour) << c.column << "," << c.row;
    EXPECT_EQ(cell->inverse, c.expected->inverse) << c.column << "," << c.row;
  }
}

TEST(GlyphCells, ReadALetterLatinAndCyrillicDrawAlikeInTheScriptOfItsWord) {
  station::GlyphSet glyphs = RomGlyphs();
  // With equal bitmaps the pixels cannot tell the two codes apart, and only the neighbouring
  // letters can decide.
  glyphs[0xA0] = glyphs['a'];  // а
  glyphs[0x82] = glyphs['B'];  // В
  std::vector<std::uint8_t> picture(pc::Cga::Pixels);
  const auto write = [&](int column, std::initializer_list<std::uint8_t> codes) {
    for (std::uint8_t code : codes) Put(picture, column++, 0, glyphs[code], 15, false);
  };
  write(0, {0x82, 0xEB});       // Вы
  // Drawn with the Latin code but expected back as 0xA0, since the letter beside it is Cyrillic.
  write(3, {0xA2, 'a'});        // ва
  write(6, {'B', 'a', 'r'});    // Bar
  write(10, {'a', '-', 0xE2});  // а-т: through the hyphen, the word's Cyrillic т
  write(14, {'a'});             // alone: Latin
  const auto cells =
      station::MatchGlyphCells(std::span<const std::uint8_t, pc::Cga::Pixels>(picture.data(), picture.size()), glyphs);
  std::vector<std::uint8_t> codes;
  for (int column = 0; column < 15; ++column) codes.push_back(cells[static_cast<std::size_t>(column)]->code);
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x82, 0xEB, ' ', 0xA2, 0xA0, ' ', 'B', 'a', 'r', ' ', 0xA0, '-', 0xE2,
                                              ' ', 'a'}));
}

}  // namespace
