#pragma once

#include <SDL2/SDL_rect.h>

namespace station {

// Where the window draws the picture in its drawable of width by height pixels:
// the largest rectangle of the monitor's 4:3 shape that fits, centred, the rest
// black. Taken anew from the drawable's size after every change, full screen
// included, so that no window manager is needed to keep it whole.
SDL_Rect LetterboxedViewport(int width, int height);

}  // namespace station
