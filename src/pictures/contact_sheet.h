#pragma once

#include <cstdint>
#include <vector>

#include "pictures/portrait_set.h"

namespace pictures {

// A grey picture, 0..255 a pixel, row by row.
struct Sheet {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;
};

// Every record of a portrait file as the monitor shows it, each pixel PixelAspect
// times as tall as wide: the title and the record passed over on the first row, then
// the portraits eight to a row, each drawn over its own area with what it is under
// it: "title", "passed over", or the portrait's number, 1 to 48.
Sheet ContactSheet(const std::vector<RecordInFile>& records);

}  // namespace pictures
