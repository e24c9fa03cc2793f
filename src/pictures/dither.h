#pragma once

#include <vector>

#include "pictures/record_codec.h"

namespace pictures {

// A grey picture, 0 black to 1 white, in the screen's own pixels.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<float> values;  // row by row
  float At(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
};

enum class Dithering { ErrorDiffusion, Ordered };

// Lit where the grey is light, by error diffusion (Floyd and Steinberg) or an
// ordered 4x4 matrix; the width is rounded up to whole bytes with dark pixels.
BitPicture Dither(const GreyPicture& grey, Dithering method);

}  // namespace pictures
