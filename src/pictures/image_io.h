#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "pictures/dither.h"
#include "pictures/picture_size.h"

namespace pictures {

// Whether the bytes start as a picture of a kind that can be read: PNG, JPEG, BMP,
// binary PGM and PPM, and the other kinds stb_image reads. A damaged one is a
// picture too, so that reading it names its fault.
bool IsPicture(std::span<const std::uint8_t> bytes);
// The same for a file, read whole up to MostPictureFileBytes; false when it
// cannot be read.
bool IsPictureFile(const std::filesystem::path& file);

// A picture file in grey, 16-bit samples at their full precision; nothing, with
// the reason, when it cannot be read, is larger than MostPictureFileBytes, has no
// pixels or is larger than MaxPictureSide on a side (said from its header, before
// its pixels are taken).
std::optional<GreyPicture> LoadGrey(const std::filesystem::path& file, std::string& problem);
// The same for the bytes of a picture file.
std::optional<GreyPicture> DecodeGrey(std::span<const std::uint8_t> bytes, std::string& problem);

// The picture scaled into at most maxWidth by maxRows screen pixels, keeping its
// shape on a screen whose pixels are PixelAspect times as tall as wide.
GreyPicture FitToScreen(const GreyPicture& picture, int maxWidth, int maxRows);

// A grey picture (0..255 a pixel) as PNG; false when it cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& grey);

}  // namespace pictures
