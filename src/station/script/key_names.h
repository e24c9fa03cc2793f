#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace station {

// The make code of a key of the 83/84-key keyboard by its key-script name
// (case-insensitive).
std::optional<std::uint8_t> ScanCodeOfKey(std::string_view name);

struct TypedCharacter {
  std::uint8_t scan;
  bool shifted;
};

// The key-script name of a make code; the keypad keys by their cursor names.
std::optional<std::string_view> NameOfKey(std::uint8_t scan);

// The key that types a printable ASCII character on the US layout.
std::optional<TypedCharacter> KeyOfCharacter(char c);

// The keyboard's bytes for keys pressed in order and released in reverse: a key
// with the shift keys held around it.
std::vector<std::uint8_t> Chord(std::initializer_list<std::uint8_t> keys);
std::vector<std::uint8_t> Chord(const std::vector<std::uint8_t>& keys);
// The bytes that type a character's key, with Shift where the US layout needs it.
std::vector<std::uint8_t> Typed(const TypedCharacter& key);

}  // namespace station
