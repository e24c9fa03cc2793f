/*
 * Turns a grey picture into packed one-bit rows in a single walk, left to right and top to bottom.
 * Error diffusion changes the working copy ahead of the walk, so that order matters; the ordered
 * method compares each pixel on its own.
 */
#include "pictures/dither.h"

#include <array>

namespace pictures {

namespace {

// Thresholds are (entry + 0.5) / 16, from 1/32 to 31/32, so black stays dark and white lights
// everywhere. Grey 0.5 lights entries 0 to 7, half the cells.
constexpr std::array<std::array<int, 4>, 4> Bayer = {{{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

}  // namespace

BitPicture Dither(const GreyPicture& grey, Dithering method) {
  BitPicture picture;
  picture.widthBytes = (grey.width + 7) / 8;
  picture.rows = grey.height;
  picture.bytes.assign(static_cast<std::size_t>(picture.widthBytes * picture.rows), 0);
  std::vector<float> work = grey.values;
  const auto at = [&](int x, int y) -> float& { return work[static_cast<std::size_t>(y * grey.width + x)]; };
  for (int y = 0; y < grey.height; ++y) {
    for (int x = 0; x < grey.width; ++x) {
      const float value = at(x, y);
      bool lit = false;
      if (method == Dithering::Ordered) {
        lit = value >
              (static_cast<float>(Bayer[static_cast<std::size_t>(y % 4)][static_cast<std::size_t>(x % 4)]) + 0.5f) /
                  16.0f;
      } else {
        lit = value >= 0.5f;
        const float error = value - (lit ? 1.0f : 0.0f);
        // Grey 0.6 is lit and leaves -0.4, of which -0.175 goes right. Shares past an edge are
        // dropped.
        if (x + 1 < grey.width) at(x + 1, y) += error * 7.0f / 16.0f;
        if (y + 1 < grey.height) {
          if (x > 0) at(x - 1, y + 1) += error * 3.0f / 16.0f;
          at(x, y + 1) += error * 5.0f / 16.0f;
          if (x + 1 < grey.width) at(x + 1, y + 1) += error * 1.0f / 16.0f;
        }
      }
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      if (lit)
        picture.bytes[static_cast<std::size_t>(y * picture.widthBytes + x / 8)] |=
            static_cast<std::uint8_t>(0x80U >> static_cast<unsigned>(x % 8));
    }
  }
  return picture;
}

}  // namespace pictures
