/*
 * Translates between key-script names, make codes and characters, and builds the bytes that press
 * and release keys. Names and make codes are looked up in the key place tables, characters in the
 * US layout; a failed lookup gives an empty optional. A character becomes bytes in two steps,
 * KeyOfCharacter and then Typed, which relies on Chord for the releases.
 */
#include "station/script/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "pc/devices/scan_codes.h"
#include "pc/devices/us_keyboard.h"
#include "station/script/key_places.h"

namespace station {

namespace {

namespace scan = pc::scan;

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
  // An empty name would otherwise match the nameless aliases, the first of which is Enter.
  if (name.empty()) return std::nullopt;
  return KeyAt([name](const KeyPlace& place) { return SameName(place.name, name); });
}

std::optional<std::string_view> NameOfKey(std::uint8_t scan) {
  // Aliases come first so that a keypad key gets its cursor name, "Home" and not "KP7". Nameless
  // ones are passed over, so Enter still gets its name from the main table.
  for (const KeyPlace& alias : KeyAliases)
    if (alias.scan == scan && !alias.name.empty()) return alias.name;
  for (const KeyPlace& key : KeyPlaces)
    if (key.scan == scan) return key.name;
  return std::nullopt;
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
  // Shift and A give Shift down, A down, A up, Shift up.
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
