#include "station/display/terminal_graphics.h"

#include <chafa.h>

extern char** environ;

namespace station {

std::string GraphicsPicture(std::span<const std::uint8_t, pc::Cga::Pixels * 4> rgba) {
  ChafaTermInfo* term = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  ChafaPixelMode mode = CHAFA_PIXEL_MODE_SYMBOLS;
  if (chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) mode = CHAFA_PIXEL_MODE_KITTY;
  else if (chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) mode = CHAFA_PIXEL_MODE_ITERM2;
  else if (chafa_term_info_have_seq(term, CHAFA_TERM_SEQ_BEGIN_SIXELS)) mode = CHAFA_PIXEL_MODE_SIXELS;

  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                                                      CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_SPACE));
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, 80, 30);
  chafa_canvas_config_set_cell_geometry(config, 8, 16);
  chafa_canvas_config_set_pixel_mode(config, mode);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG_BGFG);  // the picture has two colours
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), pc::Cga::Width, pc::Cga::Height,
                               pc::Cga::Width * 4);
  GString* printed = chafa_canvas_print(canvas, term);
  std::string picture = "\x1B[H";
  for (gsize i = 0; i < printed->len; ++i) {
    if (printed->str[i] == '\n') picture += '\r';  // the terminal is raw: a line feed alone keeps the column
    picture += printed->str[i];
  }
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  chafa_term_info_unref(term);
  return picture + "\x1B[0m";
}

}  // namespace station
