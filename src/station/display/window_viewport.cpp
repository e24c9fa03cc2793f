#include "station/display/window_viewport.h"

#include "station/display/monitor_shape.h"

namespace station {

SDL_Rect LetterboxedViewport(int width, int height) {
  const Extent shown = LargestOfMonitorShape(width, height);
  return {(width - shown.width) / 2, (height - shown.height) / 2, shown.width, shown.height};
}

}  // namespace station
