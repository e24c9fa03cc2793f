#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace host {

// Writes a PNG of 8-bit pixels (1 grey, 3 RGB or 4 RGBA channels, rows from the
// top) whole or not at all; false when it could not be written. The image is made
// in memory first: stb's own file writer does not look at what its writes return.
bool WritePngFile(const std::filesystem::path& file, int width, int height, int channels,
                  std::span<const std::uint8_t> pixels);

}  // namespace host
