#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <vector>

namespace station {

// The bytes the 83/84-key keyboard sends for a host key going down or up, by the
// key's place on the keyboard: the grey keys give their keypad codes, right Ctrl
// and Alt give Ctrl and Alt; Pause is Ctrl+NumLock, Print Screen Shift+PrtSc.
// Keys the PC's keyboard lacks give nothing.
std::vector<std::uint8_t> KeyboardBytes(SDL_Scancode key, bool down, bool ctrlHeld);

}  // namespace station
