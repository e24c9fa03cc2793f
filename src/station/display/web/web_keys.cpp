#include "station/display/web/web_keys.h"

#include "pc/devices/scan_codes.h"
#include "station/script/key_names.h"
#include "station/script/key_places.h"

namespace station {

namespace {

namespace scan = pc::scan;

}  // namespace

std::vector<std::uint8_t> BrowserKeyBytes(std::string_view code, bool down, bool ctrlHeld, bool altHeld) {
  // Pause is Ctrl+NumLock, and Break (Ctrl with Pause) Ctrl+ScrollLock: the whole chord on the press.
  if (code == "Pause") {
    if (!down) return {};
    if (ctrlHeld) return Chord({scan::ScrollLock});
    return Chord({scan::Ctrl, scan::NumLock});
  }
  // Print Screen, and SysRq (Alt with it): the whole chord on the press.
  if (code == "PrintScreen") {
    if (!down) return {};
    if (altHeld) return Chord({scan::SysReq});
    return Chord({scan::LeftShift, scan::PrtSc});
  }
  if (const auto make = KeyOfBrowserCode(code)) return {down ? *make : scan::BreakOf(*make)};
  return {};
}

}  // namespace station
