#pragma once

#include <array>
#include <string_view>

#include "pictures/dither.h"

namespace pictures {

inline constexpr int PortraitWidthPixels = 312;  // 39 bytes
inline constexpr int PortraitRows = 200;
// The CGA's 640x200 pixels on a 4:3 screen are 2.4 times as tall as wide.
inline constexpr float PixelAspect = 2.4f;

// The head's hair (and a man's beard and moustache) drawn, or left out to see what
// lies beneath it.
enum class PortraitHair { Drawn, LeftOut };

// Portrait n (1..48) of the default set: a face drawn from numbers that n seeds,
// shaded in grey.
GreyPicture GeneratePortrait(int n, PortraitHair hair = PortraitHair::Drawn);

// A rectangle of a portrait's pixels, both corners included.
struct PixelArea {
  int x1, y1, x2, y2;
};

// Where the parts of portrait n lie: each eye with its lids, each brow, the mouth
// with its lips, the middle of each iris, a patch of bare cheek, and patches just
// above, left and right of the face (hair or background).
struct PortraitAreas {
  std::array<PixelArea, 2> eyes, brows, irises;
  PixelArea mouth;
  PixelArea cheek;
  std::array<PixelArea, 3> surroundings;
};
PortraitAreas AreasOf(int n);

// The title picture: the program's name in large letters over a band of
// silhouettes of heads and shoulders, 80 bytes wide; the subtitle in the BIOS's
// glyphs in whole character cells.
BitPicture GenerateTitle(std::string_view name, std::string_view subtitle);

}  // namespace pictures
