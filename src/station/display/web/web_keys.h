#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace station {

// The bytes the 83/84-key keyboard sends for a browser key going down or up, by
// the key's place on the keyboard (KeyboardEvent.code), as in the window: the grey
// keys give their keypad codes, right Ctrl and Alt give Ctrl and Alt; Pause is
// Ctrl+NumLock (Break, with Ctrl, Ctrl+ScrollLock), Print Screen Shift+PrtSc
// (SysRq, with Alt, SysReq). Keys the PC's keyboard lacks give nothing.
std::vector<std::uint8_t> BrowserKeyBytes(std::string_view code, bool down, bool ctrlHeld, bool altHeld);

}  // namespace station
