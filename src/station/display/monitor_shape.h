#pragma once

#include <algorithm>

namespace station {

struct Extent {
  int width, height;
};

// The largest picture of the monitor's 4:3 shape within width by height, in the
// same units: what every display shows the PC's 640x200 picture at.
constexpr Extent LargestOfMonitorShape(int width, int height) {
  return {std::min(width, height * 4 / 3), std::min(height, width * 3 / 4)};
}

}  // namespace station
