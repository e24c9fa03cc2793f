#include "station/display/window_viewport.h"

#include <algorithm>

namespace station {

SDL_Rect LetterboxedViewport(int width, int height) {
  const int shownWidth = std::min(width, height * 4 / 3), shownHeight = std::min(height, width * 3 / 4);
  return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

}  // namespace station
