#pragma once

#include <string_view>

#include "tools/pics/dither.h"

namespace tools {

inline constexpr int PortraitWidthPixels = 312;  // 39 bytes
inline constexpr int PortraitRows = 200;
// The CGA's 640x200 pixels on a 4:3 screen are 2.4 times as tall as wide.
inline constexpr float PixelAspect = 2.4f;

// Portrait n (1..48) of the default set: a face drawn from numbers that n seeds,
// shaded in grey.
GreyPicture GeneratePortrait(int n);

// The title picture: the program's name in large letters over a band of faces'
// silhouettes, 80 bytes wide.
BitPicture GenerateTitle(std::string_view name, std::string_view subtitle);

}  // namespace tools
