#include "station/display/terminal_keys.h"

#include <array>
#include <utility>

#include "station/script/key_names.h"

namespace station {

namespace {

constexpr std::uint8_t Release = 0x80, LeftShift = 0x2A, Ctrl = 0x1D, Alt = 0x38, Escape = 0x01;

std::vector<std::uint8_t> Press(std::uint8_t scan, std::initializer_list<std::uint8_t> modifiers = {}) {
  std::vector<std::uint8_t> bytes(modifiers);
  bytes.push_back(scan);
  bytes.push_back(static_cast<std::uint8_t>(scan | Release));
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) bytes.push_back(static_cast<std::uint8_t>(*m | Release));
  return bytes;
}

std::vector<std::uint8_t> Character(char c) {
  const auto key = KeyOfCharacter(c);
  if (!key) return {};
  return key->shifted ? Press(key->scan, {LeftShift}) : Press(key->scan);
}

// The escape sequences of the cursor, editing and function keys.
struct Sequence {
  std::string_view text;
  std::uint8_t scan;
};
constexpr std::array<Sequence, 30> Sequences = {{
    {"[A", 0x48}, {"[B", 0x50}, {"[C", 0x4D}, {"[D", 0x4B}, {"OA", 0x48}, {"OB", 0x50}, {"OC", 0x4D}, {"OD", 0x4B},
    {"[H", 0x47}, {"[F", 0x4F}, {"OH", 0x47}, {"OF", 0x4F}, {"[1~", 0x47}, {"[4~", 0x4F}, {"[2~", 0x52},
    {"[3~", 0x53}, {"[5~", 0x49}, {"[6~", 0x51}, {"OP", 0x3B}, {"OQ", 0x3C}, {"OR", 0x3D}, {"OS", 0x3E},
    {"[15~", 0x3F}, {"[17~", 0x40}, {"[18~", 0x41}, {"[19~", 0x42}, {"[20~", 0x43}, {"[21~", 0x44}, {"[E", 0x4C},
    {"[G", 0x4C},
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
      return TerminalKey{Press(Escape), 1};
    }
    const std::string_view rest = input.substr(1);
    for (const Sequence& s : Sequences)
      if (rest.substr(0, s.text.size()) == s.text) return TerminalKey{Press(s.scan), 1 + s.text.size()};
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
    std::vector<std::uint8_t> bytes{Alt};
    bytes.insert(bytes.end(), inner->bytes.begin(), inner->bytes.end());
    bytes.push_back(Alt | Release);
    return TerminalKey{bytes, 1 + inner->length};
  }
  if (c == 0x03) return TerminalKey{Press(0x46, {Ctrl}), 1};  // Ctrl-C: Ctrl+Break
  if (c == 0x0D || c == 0x0A) return TerminalKey{Press(0x1C), 1};
  if (c == 0x09) return TerminalKey{Press(0x0F), 1};
  if (c == 0x7F || c == 0x08) return TerminalKey{Press(0x0E), 1};
  if (c == 0x00) return TerminalKey{Press(0x39, {Ctrl}), 1};
  if (c < 0x20) {
    const auto letter = KeyOfCharacter(static_cast<char>('a' + c - 1));
    if (c <= 26 && letter) return TerminalKey{Press(letter->scan, {Ctrl}), 1};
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
      return TerminalKey{Press(key->scan, {LeftShift}), length};
    }
  }
  return TerminalKey{{}, length};
}

namespace {

// Kitty's numbers for the keys beyond the characters, with their make codes.
constexpr std::pair<unsigned, std::uint8_t> KittyKeys[] = {
    {13, 0x1C},    {9, 0x0F},     {127, 0x0E},   {8, 0x0E},     {27, 0x01},    {32, 0x39},
    {57358, 0x3A}, {57359, 0x46}, {57360, 0x45}, {57399, 0x52}, {57400, 0x4F}, {57401, 0x50},
    {57402, 0x51}, {57403, 0x4B}, {57404, 0x4C}, {57405, 0x4D}, {57406, 0x47}, {57407, 0x48},
    {57408, 0x49}, {57409, 0x53}, {57410, 0x35}, {57411, 0x37}, {57412, 0x4A}, {57413, 0x4E},
    {57414, 0x1C}, {57417, 0x4B}, {57418, 0x4D}, {57419, 0x48}, {57420, 0x50}, {57421, 0x49},
    {57422, 0x51}, {57423, 0x47}, {57424, 0x4F}, {57425, 0x52}, {57426, 0x53}, {57441, 0x2A},
    {57442, 0x1D}, {57443, 0x38}, {57447, 0x36}, {57448, 0x1D}, {57449, 0x38},
};
// CSI number ~ keys, and CSI 1 letter keys.
constexpr std::pair<unsigned, std::uint8_t> TildeKeys[] = {
    {2, 0x52},  {3, 0x53},  {5, 0x49},  {6, 0x51},  {1, 0x47},  {7, 0x47},  {4, 0x4F},  {8, 0x4F},
    {15, 0x3F}, {17, 0x40}, {18, 0x41}, {19, 0x42}, {20, 0x43}, {21, 0x44},
};
constexpr std::pair<char, std::uint8_t> LetterKeys[] = {
    {'A', 0x48}, {'B', 0x50}, {'C', 0x4D}, {'D', 0x4B}, {'H', 0x47}, {'F', 0x4F},
    {'P', 0x3B}, {'Q', 0x3C}, {'R', 0x3D}, {'S', 0x3E}, {'E', 0x4C},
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
  return TerminalKey{{static_cast<std::uint8_t>(event == 3 ? *scan | Release : *scan)}, end + 1};
}

}  // namespace station
