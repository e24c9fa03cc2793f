#pragma once

#include <SDL2/SDL_rect.h>

#include <optional>

#include "station/display/picture_presses.h"

namespace station {

// Where the window draws the picture in its drawable of width by height pixels:
// the largest rectangle of the monitor's 4:3 shape that fits, centred, the rest
// black. Taken anew from the drawable's size after every change, full screen
// included, so that no window manager is needed to keep it whole.
SDL_Rect LetterboxedViewport(int width, int height);

// The point of the PC's picture under the drawable's point (x, y), where the
// picture is drawn over the viewport; nothing on the black around it.
std::optional<PicturePoint> PictureAt(const SDL_Rect& viewport, double x, double y);

}  // namespace station
