#include "station/display/glyph_cells.h"

#include <span>
#include <unordered_map>

namespace station {

namespace {

using Pattern = std::uint64_t;  // the eight rows of a cell, the top row in the lowest byte

Pattern PatternOf(const std::array<std::uint8_t, 8>& glyph) {
  Pattern pattern = 0;
  for (std::size_t row = 0; row < 8; ++row) pattern |= Pattern{glyph[row]} << (8 * row);
  return pattern;
}

bool IsLatinLetter(std::uint8_t code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }
bool IsCyrillicLetter(std::uint8_t code) { return (code >= 0x80 && code <= 0xAF) || (code >= 0xE0 && code <= 0xF7); }

// The code a glyph is read as, and the Cyrillic letter drawn the same where it is a Latin letter (0 where none).
struct Reading {
  std::uint8_t code = 0;
  std::uint8_t cyrillic = 0;
};

std::unordered_map<Pattern, Reading> ReadingsByPattern(const GlyphSet& glyphs) {
  std::unordered_map<Pattern, Reading> readings;
  for (unsigned step = 0; step < 256; ++step) {
    const auto code = static_cast<std::uint8_t>(step + 0x20);  // 20h..FFh first, then 00h..1Fh
    const auto [reading, added] = readings.emplace(PatternOf(glyphs[code]), Reading{code, 0});
    if (!added && reading->second.cyrillic == 0 && IsLatinLetter(reading->second.code) && IsCyrillicLetter(code))
      reading->second.cyrillic = code;
  }
  return readings;
}

// A letter that Latin and Cyrillic draw alike is read in the script of the nearest
// letter of its word that only one of them draws, Latin where there is none.
void ReadLookalikesInTheirWordsScript(std::span<std::optional<GlyphCell>, GlyphColumns> row,
                                      std::span<const std::uint8_t, GlyphColumns> cyrillic) {
  const auto inWord = [&row](int column) {
    return column >= 0 && column < GlyphColumns && row[static_cast<std::size_t>(column)] &&
           row[static_cast<std::size_t>(column)]->code != ' ';
  };
  const auto scriptAt = [&](int column) -> std::optional<bool> {  // true: Cyrillic
    const auto at = static_cast<std::size_t>(column);
    if (cyrillic[at] != 0) return std::nullopt;
    if (IsCyrillicLetter(row[at]->code)) return true;
    if (IsLatinLetter(row[at]->code)) return false;
    return std::nullopt;
  };
  for (int column = 0; column < GlyphColumns; ++column) {
    const auto at = static_cast<std::size_t>(column);
    if (cyrillic[at] == 0 || !row[at]) continue;
    std::optional<bool> isCyrillic;
    for (int left = column - 1; !isCyrillic && inWord(left); --left) isCyrillic = scriptAt(left);
    for (int right = column + 1; !isCyrillic && inWord(right); ++right) isCyrillic = scriptAt(right);
    if (isCyrillic.value_or(false)) row[at]->code = cyrillic[at];
  }
}

// The lit pixels of one cell and their colour; nothing where two colours are lit.
struct CellPixels {
  Pattern lit = 0;
  std::uint8_t colour = 0;
};
std::optional<CellPixels> ReadCell(std::span<const std::uint8_t, pc::Cga::Pixels> picture, int column, int row) {
  CellPixels cell;
  for (int y = 0; y < 8; ++y) {
    const std::size_t start = static_cast<std::size_t>((row * 8 + y) * pc::Cga::Width + column * 8);
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t colour = picture[start + static_cast<std::size_t>(x)];
      if (colour == 0) continue;
      if (cell.colour != 0 && colour != cell.colour) return std::nullopt;
      cell.colour = colour;
      cell.lit |= Pattern{0x80U >> x} << (8 * y);
    }
  }
  return cell;
}

}  // namespace

GlyphCells MatchGlyphCells(std::span<const std::uint8_t, pc::Cga::Pixels> picture, const GlyphSet& glyphs) {
  constexpr Pattern AllLit = ~Pattern{0};
  constexpr std::uint8_t Space = 0x20;
  const auto readings = ReadingsByPattern(glyphs);
  GlyphCells cells;
  for (int row = 0; row < GlyphRows; ++row) {
    std::array<std::uint8_t, GlyphColumns> cyrillic{};
    for (int column = 0; column < GlyphColumns; ++column) {
      const auto pixels = ReadCell(picture, column, row);
      if (!pixels) continue;
      auto& cell = cells[static_cast<std::size_t>(row * GlyphColumns + column)];
      if (pixels->lit == 0) {
        cell = GlyphCell{Space, 0, false};
      } else if (pixels->lit == AllLit) {
        cell = GlyphCell{Space, pixels->colour, true};
      } else if (const auto lit = readings.find(pixels->lit); lit != readings.end()) {
        cell = GlyphCell{lit->second.code, pixels->colour, false};
        cyrillic[static_cast<std::size_t>(column)] = lit->second.cyrillic;
      } else if (const auto dark = readings.find(~pixels->lit); dark != readings.end()) {
        cell = GlyphCell{dark->second.code, pixels->colour, true};
        cyrillic[static_cast<std::size_t>(column)] = dark->second.cyrillic;
      }
    }
    const std::span<std::optional<GlyphCell>, GlyphColumns> rowCells(
        &cells[static_cast<std::size_t>(row * GlyphColumns)], GlyphColumns);
    ReadLookalikesInTheirWordsScript(rowCells, cyrillic);
  }
  return cells;
}

}  // namespace station
