/*
 * Fits the picture into the drawable and maps a drawable point back to a picture pixel through
 * that same rectangle.
 */
#include "station/display/window_viewport.h"

#include <cmath>

#include "pc/devices/cga.h"
#include "station/display/monitor_shape.h"

namespace station {

SDL_Rect LetterboxedViewport(int width, int height) {
  const Extent shown = LargestOfMonitorShape(width, height);
  return {(width - shown.width) / 2, (height - shown.height) / 2, shown.width, shown.height};
}

std::optional<PicturePoint> PictureAt(const SDL_Rect& viewport, double x, double y) {
  if (viewport.w <= 0 || viewport.h <= 0) return std::nullopt;
  const double across = (x - viewport.x) / viewport.w, down = (y - viewport.y) / viewport.h;
  // The right and bottom edges count as outside, so the floors below stay within 639 and 199;
  // halfway across gives column 320.
  if (across < 0 || across >= 1 || down < 0 || down >= 1) return std::nullopt;
  return PicturePoint{static_cast<int>(std::floor(across * pc::Cga::Width)),
                      static_cast<int>(std::floor(down * pc::Cga::Height))};
}

}  // namespace station
