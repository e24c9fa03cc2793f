#include "station/script/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace station {

namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
};

// Keys by name, in scan-code order; the keypad has its cursor names too.
constexpr NamedKey Keys[] = {
    {"Esc", 0x01},      {"1", 0x02},          {"2", 0x03},          {"3", 0x04},       {"4", 0x05},
    {"5", 0x06},        {"6", 0x07},          {"7", 0x08},          {"8", 0x09},       {"9", 0x0A},
    {"0", 0x0B},        {"Minus", 0x0C},      {"Equals", 0x0D},     {"Backspace", 0x0E}, {"Tab", 0x0F},
    {"q", 0x10},        {"w", 0x11},          {"e", 0x12},          {"r", 0x13},       {"t", 0x14},
    {"y", 0x15},        {"u", 0x16},          {"i", 0x17},          {"o", 0x18},       {"p", 0x19},
    {"LBracket", 0x1A}, {"RBracket", 0x1B},   {"Enter", 0x1C},      {"Ctrl", 0x1D},    {"a", 0x1E},
    {"s", 0x1F},        {"d", 0x20},          {"f", 0x21},          {"g", 0x22},       {"h", 0x23},
    {"j", 0x24},        {"k", 0x25},          {"l", 0x26},          {"Semicolon", 0x27}, {"Quote", 0x28},
    {"Grave", 0x29},    {"LShift", 0x2A},     {"Backslash", 0x2B},  {"z", 0x2C},       {"x", 0x2D},
    {"c", 0x2E},        {"v", 0x2F},          {"b", 0x30},          {"n", 0x31},       {"m", 0x32},
    {"Comma", 0x33},    {"Period", 0x34},     {"Slash", 0x35},      {"RShift", 0x36},  {"PrtSc", 0x37},
    {"Alt", 0x38},      {"Space", 0x39},      {"CapsLock", 0x3A},   {"F1", 0x3B},      {"F2", 0x3C},
    {"F3", 0x3D},       {"F4", 0x3E},         {"F5", 0x3F},         {"F6", 0x40},      {"F7", 0x41},
    {"F8", 0x42},       {"F9", 0x43},         {"F10", 0x44},        {"NumLock", 0x45}, {"ScrollLock", 0x46},
    {"KP7", 0x47},      {"Home", 0x47},       {"KP8", 0x48},        {"Up", 0x48},      {"KP9", 0x49},
    {"PgUp", 0x49},     {"KPMinus", 0x4A},    {"KP4", 0x4B},        {"Left", 0x4B},    {"KP5", 0x4C},
    {"KP6", 0x4D},      {"Right", 0x4D},      {"KPPlus", 0x4E},     {"KP1", 0x4F},     {"End", 0x4F},
    {"KP2", 0x50},      {"Down", 0x50},       {"KP3", 0x51},        {"PgDn", 0x51},    {"KP0", 0x52},
    {"Ins", 0x52},      {"KPDot", 0x53},      {"Del", 0x53},        {"SysReq", 0x54},
};

// The US layout's characters on scan codes 02h..35h, unshifted and shifted.
using namespace std::string_view_literals;
constexpr std::string_view Unshifted = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./"sv;
constexpr std::string_view Shifted = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?"sv;
static_assert(Unshifted.size() == 0x35 - 0x02 + 1 && Shifted.size() == Unshifted.size());
constexpr std::uint8_t FirstCharacterScan = 0x02;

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

std::optional<TypedCharacter> KeyOfCharacter(char c) {
  if (c == ' ') return TypedCharacter{0x39, false};
  if (c == '\0') return std::nullopt;
  if (const auto at = Unshifted.find(c); at != std::string_view::npos)
    return TypedCharacter{static_cast<std::uint8_t>(FirstCharacterScan + at), false};
  if (const auto at = Shifted.find(c); at != std::string_view::npos)
    return TypedCharacter{static_cast<std::uint8_t>(FirstCharacterScan + at), true};
  return std::nullopt;
}

}  // namespace station
