/*
 * Draws one chart in two forms, as SVG text or as a pixel raster for PNG, and writes the form that
 * the file's ending asks for. Both forms paint the boxes in their given order and then the texts,
 * so later boxes cover earlier ones and texts lie on top. The SVG leaves clipping, anchoring and
 * glyph shapes to the viewer, whereas the raster works them out here, so a change to the layout
 * has to be made in both.
 */
#include "results/chart_file.h"

#include <algorithm>
#include <cstdio>

#include "host/png_file.h"
#include "host/whole_file.h"
#include "pc/devices/character_rom.h"

namespace results {

namespace {

constexpr int GlyphScale = ChartGlyphSize / 8;

std::string Hex(Colour colour) {
  // Exactly enough for the hash sign, six hex digits and the closing null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// Enough for text between tags; quotes stay as they are, so the result does not suit an attribute
// value.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Indexed by the numeric value of the anchor, so the order here has to follow the enumeration's.
constexpr const char* AnchorNames[] = {"start", "middle", "end"};

// Every character is ChartGlyphSize wide. At 16 pixels, five characters take 80, so an x of 100
// gives a left edge of 100, 60 or 20 for start, middle and end.
int TextLeft(const ChartText& text) {
  const int width = static_cast<int>(text.text.size()) * ChartGlyphSize;
  return text.anchor == Anchor::Start ? text.x : text.anchor == Anchor::Middle ? text.x - width / 2 : text.x - width;
}

class Raster {
 public:
  // The pixels start as zeros, so whatever no box covers stays black.
  Raster(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height) * 3) {}

  // Clips to the raster, which Set relies on as it checks no bounds: an x of -3 with a width of 10
  // paints columns 0 to 6.
  void Fill(int x, int y, int width, int height, Colour colour) {
    for (int row = std::max(y, 0); row < std::min(y + height, height_); ++row)
      for (int column = std::max(x, 0); column < std::min(x + width, width_); ++column) Set(column, row, colour);
  }
  // The glyph's bottom row just below the baseline, as the character ROM's letters stand.
  void Write(const ChartText& text) {
    // At a scale of 2, glyph rows 0 to 6 cover y - 14 to y - 1, and row 7 covers y and y + 1.
    const int top = text.y - 7 * GlyphScale;
    int left = TextLeft(text);
    for (char c : text.text) {
      for (int row = 0; row < pc::GlyphSize; ++row)
        for (int bit = 0; bit < pc::GlyphSize; ++bit)
          if (pc::GlyphLit(static_cast<std::uint8_t>(c), bit, row))
            Fill(left + bit * GlyphScale, top + row * GlyphScale, GlyphScale, GlyphScale, Colour{0, 0, 0});
      left += ChartGlyphSize;
    }
  }
  // Moves the pixels out, so nothing may be drawn on the raster afterwards.
  std::vector<std::uint8_t> Take() { return std::move(pixels_); }

 private:
  void Set(int x, int y, Colour colour) {
    std::uint8_t* pixel = &pixels_[static_cast<std::size_t>(y * width_ + x) * 3];
    pixel[0] = colour.red;
    pixel[1] = colour.green;
    pixel[2] = colour.blue;
  }

  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace

std::string ChartSvg(const Chart& chart) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(chart.width) +
                    "\" height=\"" + std::to_string(chart.height) + "\" viewBox=\"0 0 " + std::to_string(chart.width) +
                    " " + std::to_string(chart.height) + "\">\n";
  for (const ChartBox& box : chart.boxes)
    svg += "<rect x=\"" + std::to_string(box.x) + "\" y=\"" + std::to_string(box.y) + "\" width=\"" +
           std::to_string(box.width) + "\" height=\"" + std::to_string(box.height) + "\" fill=\"" + Hex(box.colour) +
           "\"/>\n";
  svg += "<g font-family=\"monospace\" font-size=\"" + std::to_string(ChartGlyphSize) + "\" fill=\"#000000\">\n";
  for (const ChartText& text : chart.texts)
    svg += "<text x=\"" + std::to_string(text.x) + "\" y=\"" + std::to_string(text.y) + "\" text-anchor=\"" +
           AnchorNames[static_cast<int>(text.anchor)] + "\">" + Escaped(text.text) + "</text>\n";
  svg += "</g>\n</svg>\n";
  return svg;
}

std::vector<std::uint8_t> ChartPixels(const Chart& chart) {
  Raster raster(chart.width, chart.height);
  for (const ChartBox& box : chart.boxes) raster.Fill(box.x, box.y, box.width, box.height, box.colour);
  for (const ChartText& text : chart.texts) raster.Write(text);
  return raster.Take();
}

// The comparison is case-sensitive, so ".SVG" is refused. WriteChart tests the same two endings
// itself, and a new format has to be added in both places.
bool IsChartName(const std::filesystem::path& file) {
  const auto ending = file.extension();
  return ending == ".svg" || ending == ".png";
}

std::string WriteChart(const Chart& chart, const std::filesystem::path& file) {
  bool written = false;
  if (file.extension() == ".svg") {
    const std::string svg = ChartSvg(chart);
    written = host::WriteWholeFile(file, svg);
  } else if (file.extension() == ".png") {
    // The 3 matches the three bytes a pixel that ChartPixels lays out.
    written = host::WritePngFile(file, chart.width, chart.height, 3, ChartPixels(chart));
  } else {
    return file.string() + ": a chart is an .svg or .png file";
  }
  return written ? "" : "cannot write " + file.string();
}

}  // namespace results
