#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "results/profile_chart.h"

namespace results {

// The chart as an SVG document.
std::string ChartSvg(const Chart& chart);

// The chart as red, green and blue bytes, row by row, texts in the 8x8 glyphs of
// the PC's character ROM at twice their size.
std::vector<std::uint8_t> ChartPixels(const Chart& chart);

// Writes the chart as .svg or .png, whole or not at all; an error message, or an
// empty string.
std::string WriteChart(const Chart& chart, const std::filesystem::path& file);

// A chart file is .svg or .png.
bool IsChartName(const std::filesystem::path& file);

}  // namespace results
