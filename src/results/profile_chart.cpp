#include "results/profile_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace results {

namespace {

using vizora::ScaleCount;
using vizora::SixByteReal;

constexpr int Width = 720, Height = 596;
constexpr int PlotLeft = 150, PlotTop = 60, PlotWidth = 400, PlotHeight = 440;
constexpr int PlotBottom = PlotTop + PlotHeight, PlotRight = PlotLeft + PlotWidth;
constexpr int ColumnWidth = PlotWidth / ScaleCount, BarWidth = 50;
constexpr int RowHeight = 24;

// A level is trunc(|balance| x 20), at most 2: each level a twentieth wide.
constexpr double LevelStep = 1.0 / 20;
constexpr int HighestLevel = 2;

constexpr Colour Paper{0xFF, 0xFF, 0xFF}, Ink{0x00, 0x00, 0x00}, Axis{0x66, 0x66, 0x66}, Bar{0x2F, 0x4B, 0x7C};
// clang-format off
constexpr vizora::PerLevel<Colour> BandColours = {{{
//      -2                   -1                   0                    1                    2
    {0xC8, 0xD4, 0xE3}, {0xE0, 0xE7, 0xF0}, {0xF6, 0xF8, 0xFB}, {0xE0, 0xE7, 0xF0}, {0xC8, 0xD4, 0xE3},
}}};
// clang-format on

// For drawing only: the value of a six-byte real, exact in a double.
double Value(SixByteReal real) {
  const double magnitude = std::ldexp(static_cast<double>(real.Significand()),
                                      real.Exponent() - SixByteReal::Bias - (SixByteReal::SignificandBits - 1));
  return real.IsZero() ? 0.0 : real.IsNegative() ? -magnitude : magnitude;
}

std::string TwoDecimals(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A label and a number; built by appending, which GCC 12 does not misjudge as overlapping copies.
std::string Labelled(std::string label, int number) { return label.append(std::to_string(number)); }

// The balances run from -range to range, in tenths, at least the highest level's band and a little more.
class Scale {
 public:
  explicit Scale(const vizora::Profile& profile) {
    double largest = 0;
    for (int v = 1; v <= ScaleCount; ++v) largest = std::max(largest, std::abs(Value(profile.Balance[v])));
    tenths_ = std::max(3, static_cast<int>(std::ceil(largest * 10)));
  }
  double Range() const { return tenths_ / 10.0; }
  // Ticks a twentieth apart up to three tenths, wider for wider ranges.
  double TickStep() const { return LevelStep * ((tenths_ + 2) / 3); }
  int Y(double value) const {
    const double clamped = std::clamp(value, -Range(), Range());
    return PlotTop + static_cast<int>(std::lround((Range() - clamped) / (2 * Range()) * PlotHeight));
  }

 private:
  int tenths_;
};

void AddBands(Chart& chart, const Scale& scale) {
  // Level L lies between edges L and L + 1 (from -2): |balance| below one step is level 0.
  const std::array<double, 6> edges = {-scale.Range(), -2 * LevelStep, -LevelStep,
                                       LevelStep,      2 * LevelStep,  scale.Range()};
  for (int level = -HighestLevel; level <= HighestLevel; ++level) {
    const auto band = static_cast<std::size_t>(level + HighestLevel);
    const int top = scale.Y(edges[band + 1]), bottom = scale.Y(edges[band]);
    chart.boxes.push_back({PlotLeft, top, PlotWidth, bottom - top, BandColours[level]});
    chart.texts.push_back({PlotRight + 10, (top + bottom) / 2 + 6, Labelled("level ", level), Anchor::Start});
  }
}

void AddAxis(Chart& chart, const Scale& scale) {
  chart.boxes.push_back({PlotLeft - 1, PlotTop, 1, PlotHeight + 1, Axis});
  const double step = scale.TickStep();
  const auto ticks = static_cast<int>(std::floor(scale.Range() / step + 1e-9));
  for (int k = -ticks; k <= ticks; ++k) {
    const int y = scale.Y(k * step);
    chart.boxes.push_back({PlotLeft - 6, y, 5, 1, Axis});
    chart.texts.push_back({PlotLeft - 10, y + 6, TwoDecimals(k * step + 0.0), Anchor::End});
  }
}

}  // namespace

Chart ProfileChart(const vizora::Profile& profile, const std::string& title) {
  Chart chart{Width, Height, {{0, 0, Width, Height, Paper}}, {{20, 32, title, Anchor::Start}}};
  const Scale scale(profile);
  AddBands(chart, scale);
  AddAxis(chart, scale);

  const int zero = scale.Y(0);
  const int below = PlotBottom + RowHeight + 4;
  chart.texts.push_back({PlotLeft - 10, below, "scale", Anchor::End});
  chart.texts.push_back({PlotLeft - 10, below + RowHeight, "balance", Anchor::End});
  chart.texts.push_back({PlotLeft - 10, below + 2 * RowHeight, "level", Anchor::End});
  for (int v = 1; v <= ScaleCount; ++v) {
    const int centre = PlotLeft + ColumnWidth / 2 + (v - 1) * ColumnWidth;
    const int end = scale.Y(Value(profile.Balance[v]));
    chart.boxes.push_back({centre - BarWidth / 2, std::min(zero, end), BarWidth, std::abs(end - zero), Bar});
    chart.texts.push_back({centre, below, Labelled("F", v), Anchor::Middle});
    const std::string balance(profile.Balance[v].Fixed2(0).View());
    chart.texts.push_back({centre, below + RowHeight, balance, Anchor::Middle});
    chart.texts.push_back({centre, below + 2 * RowHeight, std::to_string(profile.Levels[v]), Anchor::Middle});
  }
  chart.boxes.push_back({PlotLeft, zero, PlotWidth, 1, Ink});
  return chart;
}

}  // namespace results
