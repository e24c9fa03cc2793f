#pragma once
// The keys of the 83/84-key keyboard by their places: each key's make code, its
// name in key scripts, the browser's name of its place (KeyboardEvent.code) and
// the place's usage on a USB keyboard, the number SDL gives it as a scancode. The
// key scripts, the window and the page take the PC's keys from here, so that a
// host's keyboard types by place whatever its own layout.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pc/devices/scan_codes.h"

namespace station {

// A key at one place. An empty name or code, or usage 0, is a place that key
// scripts, the browser or USB keyboards do not have.
struct KeyPlace {
  std::uint8_t scan;
  std::string_view name;  // in key scripts
  std::string_view code;  // KeyboardEvent.code
  std::uint16_t usage;    // USB HID keyboard usage, the same number as SDL_Scancode
};

// One row per key, in make-code order.
inline constexpr std::array<KeyPlace, pc::scan::LastKey> KeyPlaces = {{
    // make code              name          KeyboardEvent.code  USB usage
    {pc::scan::Esc, "Esc", "Escape", 0x29},
    {pc::scan::Digit1, "1", "Digit1", 0x1E},
    {pc::scan::Digit2, "2", "Digit2", 0x1F},
    {pc::scan::Digit3, "3", "Digit3", 0x20},
    {pc::scan::Digit4, "4", "Digit4", 0x21},
    {pc::scan::Digit5, "5", "Digit5", 0x22},
    {pc::scan::Digit6, "6", "Digit6", 0x23},
    {pc::scan::Digit7, "7", "Digit7", 0x24},
    {pc::scan::Digit8, "8", "Digit8", 0x25},
    {pc::scan::Digit9, "9", "Digit9", 0x26},
    {pc::scan::Digit0, "0", "Digit0", 0x27},
    {pc::scan::Minus, "Minus", "Minus", 0x2D},
    {pc::scan::Equals, "Equals", "Equal", 0x2E},
    {pc::scan::Backspace, "Backspace", "Backspace", 0x2A},
    {pc::scan::Tab, "Tab", "Tab", 0x2B},
    {pc::scan::Q, "q", "KeyQ", 0x14},
    {pc::scan::W, "w", "KeyW", 0x1A},
    {pc::scan::E, "e", "KeyE", 0x08},
    {pc::scan::R, "r", "KeyR", 0x15},
    {pc::scan::T, "t", "KeyT", 0x17},
    {pc::scan::Y, "y", "KeyY", 0x1C},
    {pc::scan::U, "u", "KeyU", 0x18},
    {pc::scan::I, "i", "KeyI", 0x0C},
    {pc::scan::O, "o", "KeyO", 0x12},
    {pc::scan::P, "p", "KeyP", 0x13},
    {pc::scan::LeftBracket, "LBracket", "BracketLeft", 0x2F},
    {pc::scan::RightBracket, "RBracket", "BracketRight", 0x30},
    {pc::scan::Enter, "Enter", "Enter", 0x28},
    {pc::scan::Ctrl, "Ctrl", "ControlLeft", 0xE0},
    {pc::scan::A, "a", "KeyA", 0x04},
    {pc::scan::S, "s", "KeyS", 0x16},
    {pc::scan::D, "d", "KeyD", 0x07},
    {pc::scan::F, "f", "KeyF", 0x09},
    {pc::scan::G, "g", "KeyG", 0x0A},
    {pc::scan::H, "h", "KeyH", 0x0B},
    {pc::scan::J, "j", "KeyJ", 0x0D},
    {pc::scan::K, "k", "KeyK", 0x0E},
    {pc::scan::L, "l", "KeyL", 0x0F},
    {pc::scan::Semicolon, "Semicolon", "Semicolon", 0x33},
    {pc::scan::Quote, "Quote", "Quote", 0x34},
    {pc::scan::Grave, "Grave", "Backquote", 0x35},
    {pc::scan::LeftShift, "LShift", "ShiftLeft", 0xE1},
    {pc::scan::Backslash, "Backslash", "Backslash", 0x31},
    {pc::scan::Z, "z", "KeyZ", 0x1D},
    {pc::scan::X, "x", "KeyX", 0x1B},
    {pc::scan::C, "c", "KeyC", 0x06},
    {pc::scan::V, "v", "KeyV", 0x19},
    {pc::scan::B, "b", "KeyB", 0x05},
    {pc::scan::N, "n", "KeyN", 0x11},
    {pc::scan::M, "m", "KeyM", 0x10},
    {pc::scan::Comma, "Comma", "Comma", 0x36},
    {pc::scan::Period, "Period", "Period", 0x37},
    {pc::scan::Slash, "Slash", "Slash", 0x38},
    {pc::scan::RightShift, "RShift", "ShiftRight", 0xE5},
    {pc::scan::PrtSc, "PrtSc", "NumpadMultiply", 0x55},
    {pc::scan::Alt, "Alt", "AltLeft", 0xE2},
    {pc::scan::Space, "Space", "Space", 0x2C},
    {pc::scan::CapsLock, "CapsLock", "CapsLock", 0x39},
    {pc::scan::F1, "F1", "F1", 0x3A},
    {pc::scan::F2, "F2", "F2", 0x3B},
    {pc::scan::F3, "F3", "F3", 0x3C},
    {pc::scan::F4, "F4", "F4", 0x3D},
    {pc::scan::F5, "F5", "F5", 0x3E},
    {pc::scan::F6, "F6", "F6", 0x3F},
    {pc::scan::F7, "F7", "F7", 0x40},
    {pc::scan::F8, "F8", "F8", 0x41},
    {pc::scan::F9, "F9", "F9", 0x42},
    {pc::scan::F10, "F10", "F10", 0x43},
    {pc::scan::NumLock, "NumLock", "NumLock", 0x53},
    {pc::scan::ScrollLock, "ScrollLock", "ScrollLock", 0x47},
    {pc::scan::Keypad7, "KP7", "Numpad7", 0x5F},
    {pc::scan::Keypad8, "KP8", "Numpad8", 0x60},
    {pc::scan::Keypad9, "KP9", "Numpad9", 0x61},
    {pc::scan::KeypadMinus, "KPMinus", "NumpadSubtract", 0x56},
    {pc::scan::Keypad4, "KP4", "Numpad4", 0x5C},
    {pc::scan::Keypad5, "KP5", "Numpad5", 0x5D},
    {pc::scan::Keypad6, "KP6", "Numpad6", 0x5E},
    {pc::scan::KeypadPlus, "KPPlus", "NumpadAdd", 0x57},
    {pc::scan::Keypad1, "KP1", "Numpad1", 0x59},
    {pc::scan::Keypad2, "KP2", "Numpad2", 0x5A},
    {pc::scan::Keypad3, "KP3", "Numpad3", 0x5B},
    {pc::scan::Keypad0, "KP0", "Numpad0", 0x62},
    {pc::scan::KeypadDot, "KPDot", "NumpadDecimal", 0x63},
    {pc::scan::SysReq, "SysReq", {}, 0x9A},
}};

// Aliases: more places of the keys above. The keypad's cursor and editing keys go
// by their legends too, which later keyboards give grey keys of their own, and a
// script written from typing names them so; later keyboards have Enter, Ctrl, Alt
// and slash twice, and a key beside left Shift; the keypad's dot is also the
// page's keypad comma and the window's decimal key. Pause and Print Screen type
// chords, and the window and the page make those themselves.
inline constexpr KeyPlace KeyAliases[] = {
    // make code              name          KeyboardEvent.code  USB usage
    {pc::scan::Home, "Home", "Home", 0x4A},
    {pc::scan::Up, "Up", "ArrowUp", 0x52},
    {pc::scan::PgUp, "PgUp", "PageUp", 0x4B},
    {pc::scan::Left, "Left", "ArrowLeft", 0x50},
    {pc::scan::Right, "Right", "ArrowRight", 0x4F},
    {pc::scan::End, "End", "End", 0x4D},
    {pc::scan::Down, "Down", "ArrowDown", 0x51},
    {pc::scan::PgDn, "PgDn", "PageDown", 0x4E},
    {pc::scan::Ins, "Ins", "Insert", 0x49},
    {pc::scan::Del, "Del", "Delete", 0x4C},
    {pc::scan::Enter, {}, "NumpadEnter", 0x58},
    {pc::scan::Ctrl, {}, "ControlRight", 0xE4},
    {pc::scan::Alt, {}, "AltRight", 0xE6},
    {pc::scan::Slash, {}, "NumpadDivide", 0x54},
    {pc::scan::Backslash, {}, "IntlBackslash", 0x64},
    {pc::scan::KeypadDot, {}, "NumpadComma", 0},
    {pc::scan::KeypadDot, {}, {}, 0xDC},
};

// The make code at the first place that `matches` accepts, among the keys' own
// places and then their aliases.
template <typename Match>
constexpr std::optional<std::uint8_t> KeyAt(Match matches) {
  for (std::span<const KeyPlace> table : {std::span<const KeyPlace>(KeyPlaces), std::span<const KeyPlace>(KeyAliases)})
    for (const KeyPlace& place : table)
      if (matches(place)) return place.scan;
  return std::nullopt;
}

// The make code of the key at a place of the browser's keyboard or of a USB
// keyboard; none for a place the PC's keyboard lacks. An empty code and usage 0
// are the browser's and SDL's unknown key.
constexpr std::optional<std::uint8_t> KeyOfBrowserCode(std::string_view code) {
  if (code.empty()) return std::nullopt;
  return KeyAt([code](const KeyPlace& place) { return place.code == code; });
}
constexpr std::optional<std::uint8_t> KeyOfUsbUsage(std::uint16_t usage) {
  if (usage == 0) return std::nullopt;
  return KeyAt([usage](const KeyPlace& place) { return place.usage == usage; });
}

}  // namespace station
