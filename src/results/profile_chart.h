#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vizora/scoring/profile.h"

namespace results {

struct Colour {
  std::uint8_t red, green, blue;
};

// A filled rectangle of the chart, in pixels from the top left corner.
struct ChartBox {
  int x, y, width, height;
  Colour colour;
};

enum class Anchor { Start, Middle, End };

// A line of text: its baseline at y, starting, centred or ending at x.
struct ChartText {
  int x, y;
  std::string text;
  Anchor anchor;
};

// A chart laid out once, drawn the same as SVG and as pixels.
struct Chart {
  int width, height;
  std::vector<ChartBox> boxes;  // in drawing order
  std::vector<ChartText> texts;
};

inline constexpr int ChartGlyphSize = 16;  // the height of a line of text, and a character's width

// The profile of a testing: the balances of the scales F1 to F4 as bars on the
// scale of deviations from the norms, over bands of the five levels -2..2, each
// bar's balance and level written as the program writes them.
Chart ProfileChart(const vizora::Profile& profile, const std::string& title);

}  // namespace results
