#include "station/display/terminal_graphics.h"

#include <chafa.h>

#include <optional>
#include <vector>

#include "pc/devices/code_page_866.h"
#include "station/display/terminal_screen.h"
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
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG_BGFG);  // the picture has two colours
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

// The cells that hold a glyph, as text over the picture.
std::string GlyphText(const GlyphCells& cells, const CellArea& area) {
  std::string out;
  std::optional<GlyphCell> look;  // the colour and video in force
  for (int row = 0; row < GlyphRows; ++row) {
    bool placed = false;
    for (int column = 0; column < GlyphColumns; ++column) {
      const auto& cell = cells[static_cast<std::size_t>(row * GlyphColumns + column)];
      if (!cell) {
        placed = false;
        continue;
      }
      if (!placed) out += MoveTo(area.column + column, area.row + row);
      placed = true;
      const bool blankInAnyColour = cell->code == ' ' && !cell->inverse && look && !look->inverse;
      if (!blankInAnyColour && (!look || look->colour != cell->colour || look->inverse != cell->inverse)) {
        out += TerminalColours(cell->colour);
        if (cell->inverse) out += "\x1B[7m";
        look = cell;
      }
      AppendUtf8(out, pc::CodePage866[cell->code]);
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
  if (pixels == TerminalPixels::Symbols) out += GlyphText(MatchGlyphCells(picture, glyphs), layout.text);
  return out;
}

}  // namespace station
