#include "station/display/window_keys.h"

#include "pc/devices/scan_codes.h"
#include "station/script/key_names.h"
#include "station/script/key_places.h"

namespace station {

namespace {

namespace scan = pc::scan;

}  // namespace

std::vector<std::uint8_t> KeyboardBytes(SDL_Scancode key, bool down, bool ctrlHeld) {
  // Pause is Ctrl+NumLock, and Break (Ctrl with Pause) Ctrl+ScrollLock: the whole chord on the press.
  if (key == SDL_SCANCODE_PAUSE) {
    if (!down) return {};
    if (ctrlHeld) return Chord({scan::ScrollLock});
    return Chord({scan::Ctrl, scan::NumLock});
  }
  if (key == SDL_SCANCODE_PRINTSCREEN) {
    if (!down) return {};
    return Chord({scan::LeftShift, scan::PrtSc});
  }
  // SDL numbers a key's place by its USB usage.
  if (const auto make = KeyOfUsbUsage(static_cast<std::uint16_t>(key))) return {down ? *make : scan::BreakOf(*make)};
  return {};
}

}  // namespace station
