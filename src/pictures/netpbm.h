#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pictures/dither.h"

namespace pictures {

// True for the start of a binary PGM (P5) or PPM (P6).
bool IsBinaryNetpbm(std::span<const std::uint8_t> bytes);

// A binary PGM or PPM in grey, its samples of one byte (maximum value up to 255)
// or two bytes, most significant first (up to 65535), scaled by the maximum
// value; nothing, with the reason, when the file breaks the format.
std::optional<GreyPicture> ReadNetpbm(std::span<const std::uint8_t> bytes, std::string& problem);

}  // namespace pictures
