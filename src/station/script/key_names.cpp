#include "station/script/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "pc/devices/scan_codes.h"
#include "pc/devices/us_keyboard.h"

namespace station {

namespace {

namespace scan = pc::scan;

struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
};

// Keys by name, in scan-code order; the keypad has its cursor names too.
constexpr NamedKey Keys[] = {
    {"Esc", scan::Esc},
    {"1", scan::Digit1},
    {"2", scan::Digit2},
    {"3", scan::Digit3},
    {"4", scan::Digit4},
    {"5", scan::Digit5},
    {"6", scan::Digit6},
    {"7", scan::Digit7},
    {"8", scan::Digit8},
    {"9", scan::Digit9},
    {"0", scan::Digit0},
    {"Minus", scan::Minus},
    {"Equals", scan::Equals},
    {"Backspace", scan::Backspace},
    {"Tab", scan::Tab},
    {"q", scan::Q},
    {"w", scan::W},
    {"e", scan::E},
    {"r", scan::R},
    {"t", scan::T},
    {"y", scan::Y},
    {"u", scan::U},
    {"i", scan::I},
    {"o", scan::O},
    {"p", scan::P},
    {"LBracket", scan::LeftBracket},
    {"RBracket", scan::RightBracket},
    {"Enter", scan::Enter},
    {"Ctrl", scan::Ctrl},
    {"a", scan::A},
    {"s", scan::S},
    {"d", scan::D},
    {"f", scan::F},
    {"g", scan::G},
    {"h", scan::H},
    {"j", scan::J},
    {"k", scan::K},
    {"l", scan::L},
    {"Semicolon", scan::Semicolon},
    {"Quote", scan::Quote},
    {"Grave", scan::Grave},
    {"LShift", scan::LeftShift},
    {"Backslash", scan::Backslash},
    {"z", scan::Z},
    {"x", scan::X},
    {"c", scan::C},
    {"v", scan::V},
    {"b", scan::B},
    {"n", scan::N},
    {"m", scan::M},
    {"Comma", scan::Comma},
    {"Period", scan::Period},
    {"Slash", scan::Slash},
    {"RShift", scan::RightShift},
    {"PrtSc", scan::PrtSc},
    {"Alt", scan::Alt},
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
    {"KP7", scan::Keypad7},
    {"Home", scan::Home},
    {"KP8", scan::Keypad8},
    {"Up", scan::Up},
    {"KP9", scan::Keypad9},
    {"PgUp", scan::PgUp},
    {"KPMinus", scan::KeypadMinus},
    {"KP4", scan::Keypad4},
    {"Left", scan::Left},
    {"KP5", scan::Keypad5},
    {"KP6", scan::Keypad6},
    {"Right", scan::Right},
    {"KPPlus", scan::KeypadPlus},
    {"KP1", scan::Keypad1},
    {"End", scan::End},
    {"KP2", scan::Keypad2},
    {"Down", scan::Down},
    {"KP3", scan::Keypad3},
    {"PgDn", scan::PgDn},
    {"KP0", scan::Keypad0},
    {"Ins", scan::Ins},
    {"KPDot", scan::KeypadDot},
    {"Del", scan::Del},
    {"SysReq", scan::SysReq},
};

// The typewriter keys from 1 to Slash, and Space: the keypad's PrtSc key also
// types '*', but a script's '*' is Shift-8.
constexpr bool TypesCharacters(const pc::UsKey& key) {
  return (key.scan >= scan::Digit1 && key.scan <= scan::Slash) || key.scan == scan::Space;
}

bool Printable(char c) { return c >= ' ' && c < '\x7F'; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::uint8_t> ScanCodeOfKey(std::string_view name) {
  for (const NamedKey& key : Keys)
    if (SameName(key.name, name)) return key.scan;
  return std::nullopt;
}

std::optional<std::string_view> NameOfKey(std::uint8_t scan) {
  std::optional<std::string_view> name;
  for (const NamedKey& key : Keys)
    if (key.scan == scan) name = key.name;  // a keypad key's cursor name comes after its digit name
  return name;
}

std::optional<TypedCharacter> KeyOfCharacter(char c) {
  if (!Printable(c)) return std::nullopt;
  for (const pc::UsKey& key : pc::UsKeyboard)
    if (TypesCharacters(key) && key.unshifted == c) return TypedCharacter{key.scan, false};
  for (const pc::UsKey& key : pc::UsKeyboard)
    if (TypesCharacters(key) && key.shifted == c) return TypedCharacter{key.scan, true};
  return std::nullopt;
}

std::vector<std::uint8_t> Chord(const std::vector<std::uint8_t>& keys) {
  std::vector<std::uint8_t> bytes(keys);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) bytes.push_back(scan::BreakOf(*key));
  return bytes;
}

std::vector<std::uint8_t> Chord(std::initializer_list<std::uint8_t> keys) {
  return Chord(std::vector<std::uint8_t>(keys));
}

std::vector<std::uint8_t> Typed(const TypedCharacter& key) {
  return key.shifted ? Chord({scan::LeftShift, key.scan}) : Chord({key.scan});
}

}  // namespace station
