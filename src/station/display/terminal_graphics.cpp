#include "station/display/terminal_graphics.h"

#include <chafa.h>

#include <array>
#include <optional>
#include <vector>

#include "pc/devices/code_page_866.h"
#include "station/display/utf8.h"

extern char** environ;

namespace station {

namespace {

std::string MoveTo(int column, int row) {
  return "\x1B[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

ChafaPixelMode ChafaMode(TerminalPixels pixels) {
  switch (pixels) {
    case TerminalPixels::Kitty: return CHAFA_PIXEL_MODE_KITTY;
    case TerminalPixels::Iterm2: return CHAFA_PIXEL_MODE_ITERM2;
    case TerminalPixels::Sixels: return CHAFA_PIXEL_MODE_SIXELS;
    case TerminalPixels::Symbols: break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

std::vector<std::uint8_t> Rgba(std::span<const std::uint8_t, pc::Cga::Pixels> picture) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pc::Cga::Pixels * 4);
  for (std::uint8_t colour : picture) {
    const auto& rgb = pc::Cga::Palette[colour & 0x0FU];
    rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 0xFF});
  }
  return rgba;
}

// libchafa's picture, its lines placed from the area's top left cell.
std::string ChafaPicture(std::span<const std::uint8_t, pc::Cga::Pixels> picture, const ScreenLayout& layout,
                         TerminalPixels pixels) {
  ChafaTermInfo* term = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                                                     CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_SPACE));
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, layout.picture.columns, layout.picture.rows);
  if (pixels == TerminalPixels::Symbols)
    chafa_canvas_config_set_cell_geometry(config, 8, 8);  // one character cell each
  else chafa_canvas_config_set_cell_geometry(config, layout.cellWidth, layout.cellHeight);
  chafa_canvas_config_set_pixel_mode(config, ChafaMode(pixels));
  // Colours of their own, not the terminal's foreground and background, which a light theme inverts.
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_INDEXED_240);
  chafa_canvas_config_set_fg_color(config, 0xFFFFFF);
  chafa_canvas_config_set_bg_color(config, 0x000000);
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  const std::vector<std::uint8_t> rgba = Rgba(picture);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), pc::Cga::Width, pc::Cga::Height,
                               pc::Cga::Width * 4);
  GString* printed = chafa_canvas_print(canvas, term);
  int row = layout.picture.row;
  std::string out = MoveTo(layout.picture.column, row);
  for (gsize i = 0; i < printed->len; ++i) {
    if (printed->str[i] == '\n') out += MoveTo(layout.picture.column, ++row);
    else out += printed->str[i];
  }
  out += "\x1B[0m";
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  chafa_term_info_unref(term);
  return out;
}

// The 256-colour palette's number for a colour of the PC: its cube of 6x6x6
// holds the PC's levels (0, 55h, AAh, FFh) nearly exactly, and no terminal's
// theme changes it, as it may the first 16.
int PaletteNumber(std::uint8_t colour) {
  const auto level = [](std::uint8_t component) { return std::array{0, 1, 3, 5}[component / 0x55U]; };
  const auto& rgb = pc::Cga::Palette[colour & 0x0FU];
  return 16 + 36 * level(rgb[0]) + 6 * level(rgb[1]) + level(rgb[2]);
}

// A glyph's colours: its lit pixels in its colour, the dark ones black, or in reverse video.
std::string GlyphColours(std::uint8_t colour, bool inverse) {
  return "\x1B[0;38;5;" + std::to_string(PaletteNumber(colour)) + ";48;5;" + std::to_string(PaletteNumber(0)) +
         (inverse ? ";7m" : "m");
}

// A row's glyphs from the column on that share a look (a plain blank takes any
// colour), as text, with their colour and video; the end is the column after them.
struct GlyphRun {
  std::string text;
  std::string colours;
  int end = 0;
};

GlyphRun RunOfGlyphs(const GlyphCells& cells, int row, int column) {
  const auto at = [&cells, row](int c) -> const std::optional<GlyphCell>& {
    return cells[static_cast<std::size_t>(row * GlyphColumns + c)];
  };
  const bool inverse = at(column)->inverse;
  std::optional<std::uint8_t> colour;
  GlyphRun run;
  for (run.end = column; run.end < GlyphColumns && at(run.end) && at(run.end)->inverse == inverse; ++run.end) {
    const GlyphCell& cell = *at(run.end);
    const bool anyColour = cell.code == ' ' && !inverse;
    if (!anyColour && colour && *colour != cell.colour) break;
    if (!anyColour) colour = cell.colour;
    AppendUtf8(run.text, pc::CodePage866[cell.code]);
  }
  run.colours = GlyphColours(colour.value_or(at(column)->colour), inverse);
  return run;
}

// The cells that hold a glyph, as text over the picture. Where the picture is
// larger than 80x25 cells, each run of glyphs takes the cells its character cells
// cover, its text in their middle row and centred, the rest blank in its colours.
std::string GlyphText(const GlyphCells& cells, const CellArea& area) {
  const auto columnAt = [&area](int column) { return area.column + column * area.columns / GlyphColumns; };
  const auto rowAt = [&area](int row) { return area.row + row * area.rows / GlyphRows; };
  std::string out;
  for (int row = 0; row < GlyphRows; ++row) {
    const int top = rowAt(row), height = rowAt(row + 1) - top, textRow = top + (height - 1) / 2;
    for (int column = 0; column < GlyphColumns;) {
      if (!cells[static_cast<std::size_t>(row * GlyphColumns + column)]) {
        ++column;
        continue;
      }
      const GlyphRun run = RunOfGlyphs(cells, row, column);
      const int left = columnAt(column), width = columnAt(run.end) - left, spare = width - (run.end - column);
      for (int line = top; line < top + height; ++line) {
        out += MoveTo(left, line) + run.colours;
        if (line != textRow) out += std::string(static_cast<std::size_t>(width), ' ');
        else
          out += std::string(static_cast<std::size_t>(spare / 2), ' ') + run.text +
                 std::string(static_cast<std::size_t>(spare - spare / 2), ' ');
      }
      column = run.end;
    }
  }
  return out + "\x1B[0m";
}

}  // namespace

TerminalPixels DetectTerminalPixels() {
  ChafaTermInfo* term = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  TerminalPixels pixels = TerminalPixels::Symbols;
  if (chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) pixels = TerminalPixels::Kitty;
  else if (chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) pixels = TerminalPixels::Iterm2;
  else if (chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_SIXELS)) pixels = TerminalPixels::Sixels;
  chafa_term_info_unref(term);
  return pixels;
}

std::string GraphicsPicture(std::span<const std::uint8_t, pc::Cga::Pixels> picture, const GlyphSet& glyphs,
                            const ScreenLayout& layout, TerminalPixels pixels) {
  // kitty keeps every image it was sent until told to let the old ones go
  std::string out = pixels == TerminalPixels::Kitty ? "\x1B_Ga=d,d=A\x1B\\" : "";
  out += ChafaPicture(picture, layout, pixels);
  if (pixels == TerminalPixels::Symbols) out += GlyphText(MatchGlyphCells(picture, glyphs), layout.picture);
  return out;
}

}  // namespace station
