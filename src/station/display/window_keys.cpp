#include "station/display/window_keys.h"

#include <utility>

#include "pc/devices/scan_codes.h"
#include "station/script/key_names.h"

namespace station {

namespace {

namespace scan = pc::scan;

struct KeyRow {
  SDL_Scancode host;
  std::uint8_t scan;
};

constexpr KeyRow Keys[] = {
    {SDL_SCANCODE_ESCAPE, scan::Esc},
    {SDL_SCANCODE_1, scan::Digit1},
    {SDL_SCANCODE_2, scan::Digit2},
    {SDL_SCANCODE_3, scan::Digit3},
    {SDL_SCANCODE_4, scan::Digit4},
    {SDL_SCANCODE_5, scan::Digit5},
    {SDL_SCANCODE_6, scan::Digit6},
    {SDL_SCANCODE_7, scan::Digit7},
    {SDL_SCANCODE_8, scan::Digit8},
    {SDL_SCANCODE_9, scan::Digit9},
    {SDL_SCANCODE_0, scan::Digit0},
    {SDL_SCANCODE_MINUS, scan::Minus},
    {SDL_SCANCODE_EQUALS, scan::Equals},
    {SDL_SCANCODE_BACKSPACE, scan::Backspace},
    {SDL_SCANCODE_TAB, scan::Tab},
    {SDL_SCANCODE_Q, scan::Q},
    {SDL_SCANCODE_W, scan::W},
    {SDL_SCANCODE_E, scan::E},
    {SDL_SCANCODE_R, scan::R},
    {SDL_SCANCODE_T, scan::T},
    {SDL_SCANCODE_Y, scan::Y},
    {SDL_SCANCODE_U, scan::U},
    {SDL_SCANCODE_I, scan::I},
    {SDL_SCANCODE_O, scan::O},
    {SDL_SCANCODE_P, scan::P},
    {SDL_SCANCODE_LEFTBRACKET, scan::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, scan::RightBracket},
    {SDL_SCANCODE_RETURN, scan::Enter},
    {SDL_SCANCODE_KP_ENTER, scan::Enter},
    {SDL_SCANCODE_LCTRL, scan::Ctrl},
    {SDL_SCANCODE_RCTRL, scan::Ctrl},
    {SDL_SCANCODE_A, scan::A},
    {SDL_SCANCODE_S, scan::S},
    {SDL_SCANCODE_D, scan::D},
    {SDL_SCANCODE_F, scan::F},
    {SDL_SCANCODE_G, scan::G},
    {SDL_SCANCODE_H, scan::H},
    {SDL_SCANCODE_J, scan::J},
    {SDL_SCANCODE_K, scan::K},
    {SDL_SCANCODE_L, scan::L},
    {SDL_SCANCODE_SEMICOLON, scan::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, scan::Quote},
    {SDL_SCANCODE_GRAVE, scan::Grave},
    {SDL_SCANCODE_LSHIFT, scan::LeftShift},
    {SDL_SCANCODE_BACKSLASH, scan::Backslash},
    {SDL_SCANCODE_NONUSBACKSLASH, scan::Backslash},
    {SDL_SCANCODE_Z, scan::Z},
    {SDL_SCANCODE_X, scan::X},
    {SDL_SCANCODE_C, scan::C},
    {SDL_SCANCODE_V, scan::V},
    {SDL_SCANCODE_B, scan::B},
    {SDL_SCANCODE_N, scan::N},
    {SDL_SCANCODE_M, scan::M},
    {SDL_SCANCODE_COMMA, scan::Comma},
    {SDL_SCANCODE_PERIOD, scan::Period},
    {SDL_SCANCODE_SLASH, scan::Slash},
    {SDL_SCANCODE_KP_DIVIDE, scan::Slash},
    {SDL_SCANCODE_RSHIFT, scan::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, scan::PrtSc},
    {SDL_SCANCODE_LALT, scan::Alt},
    {SDL_SCANCODE_RALT, scan::Alt},
    {SDL_SCANCODE_SPACE, scan::Space},
    {SDL_SCANCODE_CAPSLOCK, scan::CapsLock},
    {SDL_SCANCODE_F1, scan::F1},
    {SDL_SCANCODE_F2, scan::F2},
    {SDL_SCANCODE_F3, scan::F3},
    {SDL_SCANCODE_F4, scan::F4},
    {SDL_SCANCODE_F5, scan::F5},
    {SDL_SCANCODE_F6, scan::F6},
    {SDL_SCANCODE_F7, scan::F7},
    {SDL_SCANCODE_F8, scan::F8},
    {SDL_SCANCODE_F9, scan::F9},
    {SDL_SCANCODE_F10, scan::F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, scan::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, scan::ScrollLock},
    {SDL_SCANCODE_KP_7, scan::Keypad7},
    {SDL_SCANCODE_HOME, scan::Home},
    {SDL_SCANCODE_KP_8, scan::Keypad8},
    {SDL_SCANCODE_UP, scan::Up},
    {SDL_SCANCODE_KP_9, scan::Keypad9},
    {SDL_SCANCODE_PAGEUP, scan::PgUp},
    {SDL_SCANCODE_KP_MINUS, scan::KeypadMinus},
    {SDL_SCANCODE_KP_4, scan::Keypad4},
    {SDL_SCANCODE_LEFT, scan::Left},
    {SDL_SCANCODE_KP_5, scan::Keypad5},
    {SDL_SCANCODE_KP_6, scan::Keypad6},
    {SDL_SCANCODE_RIGHT, scan::Right},
    {SDL_SCANCODE_KP_PLUS, scan::KeypadPlus},
    {SDL_SCANCODE_KP_1, scan::Keypad1},
    {SDL_SCANCODE_END, scan::End},
    {SDL_SCANCODE_KP_2, scan::Keypad2},
    {SDL_SCANCODE_DOWN, scan::Down},
    {SDL_SCANCODE_KP_3, scan::Keypad3},
    {SDL_SCANCODE_PAGEDOWN, scan::PgDn},
    {SDL_SCANCODE_KP_0, scan::Keypad0},
    {SDL_SCANCODE_INSERT, scan::Ins},
    {SDL_SCANCODE_KP_PERIOD, scan::KeypadDot},
    {SDL_SCANCODE_DELETE, scan::Del},
    {SDL_SCANCODE_SYSREQ, scan::SysReq},
    {SDL_SCANCODE_KP_DECIMAL, scan::KeypadDot},
};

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
  for (const KeyRow& row : Keys)
    if (row.host == key) return {down ? row.scan : scan::BreakOf(row.scan)};
  return {};
}

}  // namespace station
