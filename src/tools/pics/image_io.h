#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/pics/dither.h"

namespace tools {

// A picture file (PNG, JPEG, BMP, PGM and the other kinds stb_image reads) in grey;
// nothing when it cannot be read.
std::optional<GreyPicture> LoadGrey(const std::filesystem::path& file);

// The picture scaled into at most maxWidth by maxRows screen pixels, keeping its
// shape on a screen whose pixels are PixelAspect times as tall as wide.
GreyPicture FitToScreen(const GreyPicture& picture, int maxWidth, int maxRows);

// A grey picture (0..255 a pixel) as PNG; false when it cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& grey);

}  // namespace tools
