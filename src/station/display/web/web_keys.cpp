#include "station/display/web/web_keys.h"

#include "pc/devices/scan_codes.h"
#include "station/script/key_names.h"

namespace station {

namespace {

namespace scan = pc::scan;

struct KeyRow {
  std::string_view code;
  std::uint8_t scan;
};

// The window's table, by the names the browser gives the same places
// (KeyboardEvent.code); the SysRq place is Alt with Print Screen.
constexpr KeyRow Keys[] = {
    {"Escape", scan::Esc},
    {"Digit1", scan::Digit1},
    {"Digit2", scan::Digit2},
    {"Digit3", scan::Digit3},
    {"Digit4", scan::Digit4},
    {"Digit5", scan::Digit5},
    {"Digit6", scan::Digit6},
    {"Digit7", scan::Digit7},
    {"Digit8", scan::Digit8},
    {"Digit9", scan::Digit9},
    {"Digit0", scan::Digit0},
    {"Minus", scan::Minus},
    {"Equal", scan::Equals},
    {"Backspace", scan::Backspace},
    {"Tab", scan::Tab},
    {"KeyQ", scan::Q},
    {"KeyW", scan::W},
    {"KeyE", scan::E},
    {"KeyR", scan::R},
    {"KeyT", scan::T},
    {"KeyY", scan::Y},
    {"KeyU", scan::U},
    {"KeyI", scan::I},
    {"KeyO", scan::O},
    {"KeyP", scan::P},
    {"BracketLeft", scan::LeftBracket},
    {"BracketRight", scan::RightBracket},
    {"Enter", scan::Enter},
    {"NumpadEnter", scan::Enter},
    {"ControlLeft", scan::Ctrl},
    {"ControlRight", scan::Ctrl},
    {"KeyA", scan::A},
    {"KeyS", scan::S},
    {"KeyD", scan::D},
    {"KeyF", scan::F},
    {"KeyG", scan::G},
    {"KeyH", scan::H},
    {"KeyJ", scan::J},
    {"KeyK", scan::K},
    {"KeyL", scan::L},
    {"Semicolon", scan::Semicolon},
    {"Quote", scan::Quote},
    {"Backquote", scan::Grave},
    {"ShiftLeft", scan::LeftShift},
    {"Backslash", scan::Backslash},
    {"IntlBackslash", scan::Backslash},
    {"KeyZ", scan::Z},
    {"KeyX", scan::X},
    {"KeyC", scan::C},
    {"KeyV", scan::V},
    {"KeyB", scan::B},
    {"KeyN", scan::N},
    {"KeyM", scan::M},
    {"Comma", scan::Comma},
    {"Period", scan::Period},
    {"Slash", scan::Slash},
    {"NumpadDivide", scan::Slash},
    {"ShiftRight", scan::RightShift},
    {"NumpadMultiply", scan::PrtSc},
    {"AltLeft", scan::Alt},
    {"AltRight", scan::Alt},
    {"Space", scan::Space},
    {"CapsLock", scan::CapsLock},
    {"F1", scan::F1},
    {"F2", scan::F2},
    {"F3", scan::F3},
    {"F4", scan::F4},
    {"F5", scan::F5},
    {"F6", scan::F6},
    {"F7", scan::F7},
    {"F8", scan::F8},
    {"F9", scan::F9},
    {"F10", scan::F10},
    {"NumLock", scan::NumLock},
    {"ScrollLock", scan::ScrollLock},
    {"Numpad7", scan::Keypad7},
    {"Home", scan::Home},
    {"Numpad8", scan::Keypad8},
    {"ArrowUp", scan::Up},
    {"Numpad9", scan::Keypad9},
    {"PageUp", scan::PgUp},
    {"NumpadSubtract", scan::KeypadMinus},
    {"Numpad4", scan::Keypad4},
    {"ArrowLeft", scan::Left},
    {"Numpad5", scan::Keypad5},
    {"Numpad6", scan::Keypad6},
    {"ArrowRight", scan::Right},
    {"NumpadAdd", scan::KeypadPlus},
    {"Numpad1", scan::Keypad1},
    {"End", scan::End},
    {"Numpad2", scan::Keypad2},
    {"ArrowDown", scan::Down},
    {"Numpad3", scan::Keypad3},
    {"PageDown", scan::PgDn},
    {"Numpad0", scan::Keypad0},
    {"Insert", scan::Ins},
    {"NumpadDecimal", scan::KeypadDot},
    {"Delete", scan::Del},
    {"NumpadComma", scan::KeypadDot},
};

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
  for (const KeyRow& row : Keys)
    if (row.code == code) return {down ? row.scan : scan::BreakOf(row.scan)};
  return {};
}

}  // namespace station
