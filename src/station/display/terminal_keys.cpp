#include "station/display/terminal_keys.h"

#include <array>
#include <utility>

#include "pc/scan_codes.h"
#include "station/script/key_names.h"

namespace station {

namespace {

namespace scan = pc::scan;

std::vector<std::uint8_t> Character(char c) {
  const auto key = KeyOfCharacter(c);
  if (!key) return {};
  return Typed(*key);
}

// The escape sequences of the cursor, editing and function keys.
struct Sequence {
  std::string_view text;
  std::uint8_t scan;
};
constexpr std::array<Sequence, 30> Sequences = {{
    {"[A", scan::Up}, {"[B", scan::Down}, {"[C", scan::Right}, {"[D", scan::Left}, {"OA", scan::Up}, {"OB", scan::Down},
    {"OC", scan::Right}, {"OD", scan::Left}, {"[H", scan::Home}, {"[F", scan::End}, {"OH", scan::Home}, {"OF", scan::End},
    {"[1~", scan::Home}, {"[4~", scan::End}, {"[2~", scan::Ins}, {"[3~", scan::Del}, {"[5~", scan::PgUp}, {"[6~", scan::PgDn},
    {"OP", scan::F1}, {"OQ", scan::F2}, {"OR", scan::F3}, {"OS", scan::F4}, {"[15~", scan::F5}, {"[17~", scan::F6},
    {"[18~", scan::F7}, {"[19~", scan::F8}, {"[20~", scan::F9}, {"[21~", scan::F10}, {"[E", scan::Keypad5}, {"[G", scan::Keypad5},
}};

// A Russian host layout's letters, by the key they lie on.
constexpr std::string_view RussianLower[] = {"й", "ц", "у", "к", "е", "н", "г", "ш", "щ", "з", "х", "ъ", "ф", "ы", "в", "а",
                                             "п", "р", "о", "л", "д", "ж", "э", "я", "ч", "с", "м", "и", "т", "ь", "б", "ю", "ё"};
constexpr std::string_view RussianUpper[] = {"Й", "Ц", "У", "К", "Е", "Н", "Г", "Ш", "Щ", "З", "Х", "Ъ", "Ф", "Ы", "В", "А",
                                             "П", "Р", "О", "Л", "Д", "Ж", "Э", "Я", "Ч", "С", "М", "И", "Т", "Ь", "Б", "Ю", "Ё"};
constexpr std::string_view LatinPlaces = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";

}  // namespace

std::optional<TerminalKey> ParseTerminalKey(std::string_view input, bool moreMayFollow) {
  if (input.empty()) return std::nullopt;
  const auto c = static_cast<unsigned char>(input[0]);
  if (c == 0x1B) {
    if (input.size() == 1) {
      if (moreMayFollow) return std::nullopt;
      return TerminalKey{Chord({scan::Esc}), 1};
    }
    const std::string_view rest = input.substr(1);
    for (const Sequence& s : Sequences)
      if (rest.substr(0, s.text.size()) == s.text) return TerminalKey{Chord({s.scan}), 1 + s.text.size()};
    if (rest[0] == '[' || rest[0] == 'O') {
      // An unknown or unfinished sequence: up to its final character.
      std::size_t end = 1;
      while (end < rest.size() && (rest[end] < 0x40 || rest[end] > 0x7E)) ++end;
      if (end == rest.size() && moreMayFollow) return std::nullopt;
      return TerminalKey{{}, 1 + std::min(end + 1, rest.size())};
    }
    // ESC before a key: Alt with that key.
    auto inner = ParseTerminalKey(rest, moreMayFollow);
    if (!inner) return std::nullopt;
    std::vector<std::uint8_t> bytes{scan::Alt};
    bytes.insert(bytes.end(), inner->bytes.begin(), inner->bytes.end());
    bytes.push_back(scan::BreakOf(scan::Alt));
    return TerminalKey{bytes, 1 + inner->length};
  }
  if (c == 0x03) return TerminalKey{Chord({scan::Ctrl, scan::ScrollLock}), 1};  // Ctrl-C: Ctrl+Break
  if (c == 0x0D || c == 0x0A) return TerminalKey{Chord({scan::Enter}), 1};
  if (c == 0x09) return TerminalKey{Chord({scan::Tab}), 1};
  if (c == 0x7F || c == 0x08) return TerminalKey{Chord({scan::Backspace}), 1};
  if (c == 0x00) return TerminalKey{Chord({scan::Ctrl, scan::Space}), 1};
  if (c < 0x20) {
    const auto letter = KeyOfCharacter(static_cast<char>('a' + c - 1));
    if (c <= 26 && letter) return TerminalKey{Chord({scan::Ctrl, letter->scan}), 1};
    return TerminalKey{{}, 1};
  }
  if (c < 0x80) return TerminalKey{Character(static_cast<char>(c)), 1};
  // A UTF-8 character: a Russian letter gives the key it lies on.
  const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  if (input.size() < length) {
    if (moreMayFollow) return std::nullopt;
    return TerminalKey{{}, input.size()};
  }
  const std::string_view character = input.substr(0, length);
  for (std::size_t i = 0; i < LatinPlaces.size(); ++i) {
    if (character == RussianLower[i]) return TerminalKey{Character(LatinPlaces[i]), length};
    if (character == RussianUpper[i]) {
      const auto key = KeyOfCharacter(LatinPlaces[i]);
      return TerminalKey{Chord({scan::LeftShift, key->scan}), length};
    }
  }
  return TerminalKey{{}, length};
}

namespace {

// Kitty's numbers for the keys beyond the characters, with their make codes.
constexpr std::pair<unsigned, std::uint8_t> KittyKeys[] = {
    {13, scan::Enter}, {9, scan::Tab}, {127, scan::Backspace}, {8, scan::Backspace}, {27, scan::Esc},
    {32, scan::Space}, {57358, scan::CapsLock}, {57359, scan::ScrollLock}, {57360, scan::NumLock}, {57399, scan::Keypad0},
    {57400, scan::Keypad1}, {57401, scan::Keypad2}, {57402, scan::Keypad3}, {57403, scan::Keypad4}, {57404, scan::Keypad5},
    {57405, scan::Keypad6}, {57406, scan::Keypad7}, {57407, scan::Keypad8}, {57408, scan::Keypad9}, {57409, scan::KeypadDot},
    {57410, scan::Slash}, {57411, scan::PrtSc}, {57412, scan::KeypadMinus}, {57413, scan::KeypadPlus}, {57414, scan::Enter},
    {57417, scan::Left}, {57418, scan::Right}, {57419, scan::Up}, {57420, scan::Down}, {57421, scan::PgUp},
    {57422, scan::PgDn}, {57423, scan::Home}, {57424, scan::End}, {57425, scan::Ins}, {57426, scan::Del},
    {57441, scan::LeftShift}, {57442, scan::Ctrl}, {57443, scan::Alt}, {57447, scan::RightShift}, {57448, scan::Ctrl},
    {57449, scan::Alt},
};
// CSI number ~ keys, and CSI 1 letter keys.
constexpr std::pair<unsigned, std::uint8_t> TildeKeys[] = {
    {2, scan::Ins}, {3, scan::Del}, {5, scan::PgUp}, {6, scan::PgDn}, {1, scan::Home}, {7, scan::Home}, {4, scan::End},
    {8, scan::End}, {15, scan::F5}, {17, scan::F6}, {18, scan::F7}, {19, scan::F8}, {20, scan::F9}, {21, scan::F10},
};
constexpr std::pair<char, std::uint8_t> LetterKeys[] = {
    {'A', scan::Up}, {'B', scan::Down}, {'C', scan::Right}, {'D', scan::Left}, {'H', scan::Home}, {'F', scan::End},
    {'P', scan::F1}, {'Q', scan::F2}, {'R', scan::F3}, {'S', scan::F4}, {'E', scan::Keypad5},
};

std::optional<std::uint8_t> KittyScan(unsigned code, char final) {
  if (final == 'u') {
    for (const auto& [number, scan] : KittyKeys)
      if (number == code) return scan;
    if (code < 0x80) {
      if (const auto key = KeyOfCharacter(static_cast<char>(code)); key && !key->shifted) return key->scan;
    }
    return std::nullopt;
  }
  if (final == '~') {
    for (const auto& [number, scan] : TildeKeys)
      if (number == code) return scan;
    return std::nullopt;
  }
  for (const auto& [letter, scan] : LetterKeys)
    if (letter == final) return scan;
  return std::nullopt;
}

}  // namespace

std::optional<TerminalKey> ParseKittyKey(std::string_view input, bool moreMayFollow) {
  if (input.size() < 2 || input[0] != '\x1B' || input[1] != '[') return ParseTerminalKey(input, moreMayFollow);
  // CSI parameters (digits, ';' and ':') up to the final character.
  std::size_t end = 2;
  while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';' || input[end] == ':')) ++end;
  if (end == input.size()) {
    if (moreMayFollow) return std::nullopt;
    return TerminalKey{{}, input.size()};
  }
  const char final = input[end];
  const std::string_view parameters = input.substr(2, end - 2);
  unsigned code = 0, event = 1;
  std::size_t field = 0, sub = 0;
  unsigned value = 0;
  const auto store = [&] {
    if (field == 0 && sub == 0) code = value;
    if (field == 1 && sub == 1) event = value;
    value = 0;
  };
  for (char c : parameters) {
    if (c == ';') {
      store();
      ++field;
      sub = 0;
    } else if (c == ':') {
      store();
      ++sub;
    } else {
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
  }
  store();
  if (final != 'u' && final != '~' && code == 0) code = 1;  // CSI A, the same as CSI 1 A
  const auto scan = KittyScan(code, final);
  if (!scan) return TerminalKey{{}, end + 1};
  return TerminalKey{{event == 3 ? pc::scan::BreakOf(*scan) : *scan}, end + 1};
}

}  // namespace station
