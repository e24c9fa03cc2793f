/*
 * Turns the front of a terminal's input into the PC's make and break codes, one key a call. A
 * result carries the codes and the count of bytes they took, so the caller drops those bytes and
 * calls again. No result means that the bytes may be the start of something longer; a result
 * without codes uses up bytes that give no key. Plain bytes and xterm sequences give whole
 * keystrokes, with any modifiers around them, while kitty's sequences give one make or break code
 * for each event.
 */
#include "station/display/terminal_keys.h"

#include <array>
#include <utility>

#include "pc/devices/scan_codes.h"
#include "station/display/control_sequence.h"
#include "station/script/key_names.h"

namespace station {

namespace {

namespace scan = pc::scan;

// A character without a key gives no codes, yet the caller still counts its byte as used.
std::vector<std::uint8_t> Character(char c) {
  const auto key = KeyOfCharacter(c);
  if (!key) return {};
  return Typed(*key);
}

// A Russian host layout's letters, by the key they lie on.
// clang-format off
constexpr std::string_view RussianLower[] = {"й", "ц", "у", "к", "е", "н", "г", "ш", "щ", "з", "х", "ъ", "ф", "ы", "в", "а",
                                             "п", "р", "о", "л", "д", "ж", "э", "я", "ч", "с", "м", "и", "т", "ь", "б", "ю", "ё"};
constexpr std::string_view RussianUpper[] = {"Й", "Ц", "У", "К", "Е", "Н", "Г", "Ш", "Щ", "З", "Х", "Ъ", "Ф", "Ы", "В", "А",
                                             "П", "Р", "О", "Л", "Д", "Ж", "Э", "Я", "Ч", "С", "М", "И", "Т", "Ь", "Б", "Ю", "Ё"};
// Shares its order with the two Russian tables: place 0 is й, Й and q. All three need the same
// length, as one index runs through them.
constexpr std::string_view LatinPlaces = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";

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
// The keys of xterm's sequences: CSI number ~, and CSI 1 letter or SS3 letter.
constexpr std::pair<unsigned, std::uint8_t> TildeKeys[] = {
    {2, scan::Ins}, {3, scan::Del}, {5, scan::PgUp}, {6, scan::PgDn}, {1, scan::Home}, {7, scan::Home}, {4, scan::End},
    {8, scan::End}, {15, scan::F5}, {17, scan::F6}, {18, scan::F7}, {19, scan::F8}, {20, scan::F9}, {21, scan::F10},
};
constexpr std::pair<char, std::uint8_t> LetterKeys[] = {
    {'A', scan::Up}, {'B', scan::Down}, {'C', scan::Right}, {'D', scan::Left}, {'H', scan::Home}, {'F', scan::End},
    {'P', scan::F1}, {'Q', scan::F2}, {'R', scan::F3}, {'S', scan::F4}, {'E', scan::Keypad5}, {'G', scan::Keypad5},
};
// clang-format on

std::optional<std::uint8_t> SequenceScan(unsigned code, char final) {
  // Only the tilde form tells keys apart by number; with a letter at the end the number is
  // ignored, so ESC [ A and ESC O A are both Up.
  if (final == '~') {
    for (const auto& [number, scan] : TildeKeys)
      if (number == code) return scan;
    return std::nullopt;
  }
  for (const auto& [letter, scan] : LetterKeys)
    if (letter == final) return scan;
  return std::nullopt;
}

// A key with the keys held with it, from xterm's modifier parameter (1 plus
// Shift 1, Alt 2, Ctrl 4, Meta 8), in the order they are pressed; Meta stands for Alt.
std::vector<std::uint8_t> WithModifiers(std::uint8_t key, unsigned parameter) {
  // For example, 6 leaves 5, which is Ctrl and Shift; 0, no parameter, counts as no modifiers.
  const unsigned held = parameter > 0 ? parameter - 1 : 0;
  std::vector<std::uint8_t> keys;
  if ((held & 4U) != 0) keys.push_back(scan::Ctrl);
  // 10 is Alt 2 and Meta 8 together, so both held still press a single Alt.
  if ((held & 10U) != 0) keys.push_back(scan::Alt);
  if ((held & 1U) != 0) keys.push_back(scan::LeftShift);
  keys.push_back(key);
  return Chord(keys);
}

std::optional<std::uint8_t> KittyScan(unsigned code, char final) {
  if (final == 'u') {
    for (const auto& [number, scan] : KittyKeys)
      if (number == code) return scan;
    // A character that needs Shift gives nothing here, as Shift has its own numbers in the table
    // and comes as its own key.
    if (code < 0x80) {
      if (const auto key = KeyOfCharacter(static_cast<char>(code)); key && !key->shifted) return key->scan;
    }
    return std::nullopt;
  }
  return SequenceScan(code, final);
}

}  // namespace

std::optional<TerminalKey> ParseTerminalKey(std::string_view input, bool moreMayFollow) {
  if (input.empty()) return std::nullopt;
  const auto c = static_cast<unsigned char>(input[0]);
  if (c == 0x1B) {
    if (input.size() == 1) {
      // Esc may be the first byte of a sequence, so it waits for the silence before it counts as
      // the key.
      if (moreMayFollow) return std::nullopt;
      return TerminalKey{Chord({scan::Esc}), 1};
    }
    if (const auto sequence = ReadControlSequence(input)) {
      if (!sequence->finished && moreMayFollow) return std::nullopt;
      // ESC [ or ESC O and then silence: Alt with that key
      const bool introducerOnly = !sequence->finished && input.size() == 2;
      if (!introducerOnly) {
        // An unknown sequence, or one cut short by the silence, is used up whole; otherwise its
        // remaining bytes would be typed as characters.
        const auto key = sequence->final != 0 ? SequenceScan(sequence->code, sequence->final) : std::nullopt;
        if (!key) return TerminalKey{{}, sequence->length};
        return TerminalKey{WithModifiers(*key, sequence->modifiers), sequence->length};
      }
    }
    const std::string_view rest = input.substr(1);
    // ESC before a key: Alt with that key.
    auto inner = ParseTerminalKey(rest, moreMayFollow);
    // The wait passes outward with the Esc still unused, as when only the first byte of a Russian
    // letter has followed it.
    if (!inner) return std::nullopt;
    // Alt goes down before the inner key's codes and up after them: ESC q takes two bytes and
    // gives Alt, the codes of q, then Alt's break.
    std::vector<std::uint8_t> bytes{scan::Alt};
    bytes.insert(bytes.end(), inner->bytes.begin(), inner->bytes.end());
    bytes.push_back(scan::BreakOf(scan::Alt));
    return TerminalKey{bytes, 1 + inner->length};
  }
  if (c == 0x03) return TerminalKey{Chord({scan::Ctrl, scan::ScrollLock}), 1};  // Ctrl-C: Ctrl+Break
  // Enter, Tab and Backspace must come before the control letters below, where 0x0D would be
  // Ctrl+M and 0x09 Ctrl+I.
  if (c == 0x0D || c == 0x0A) return TerminalKey{Chord({scan::Enter}), 1};
  if (c == 0x09) return TerminalKey{Chord({scan::Tab}), 1};
  if (c == 0x7F || c == 0x08) return TerminalKey{Chord({scan::Backspace}), 1};
  if (c == 0x00) return TerminalKey{Chord({scan::Ctrl, scan::Space}), 1};
  if (c < 0x20) {
    // 1 to 26 stand for a to z, so 0x01 is Ctrl+A; 28 to 31 are used up without a key.
    const auto letter = KeyOfCharacter(static_cast<char>('a' + c - 1));
    if (c <= 26 && letter) return TerminalKey{Chord({scan::Ctrl, letter->scan}), 1};
    return TerminalKey{{}, 1};
  }
  if (c < 0x80) return TerminalKey{Character(static_cast<char>(c)), 1};
  // A UTF-8 character: a Russian letter gives the key it lies on.
  const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  // A character still cut short after the silence is dropped with the bytes it has.
  if (input.size() < length) {
    if (moreMayFollow) return std::nullopt;
    return TerminalKey{{}, input.size()};
  }
  const std::string_view character = input.substr(0, length);
  for (std::size_t i = 0; i < LatinPlaces.size(); ++i) {
    if (character == RussianLower[i]) return TerminalKey{Character(LatinPlaces[i]), length};
    if (character == RussianUpper[i]) {
      // LatinPlaces holds unshifted characters, so Shift is added here: Й is Shift with the key of
      // q. Each character there must have a key, since the result is used directly.
      const auto key = KeyOfCharacter(LatinPlaces[i]);
      return TerminalKey{Chord({scan::LeftShift, key->scan}), length};
    }
  }
  return TerminalKey{{}, length};
}

std::optional<TerminalKey> ParseKittyKey(std::string_view input, bool moreMayFollow) {
  // Input that does not start with ESC [ takes the plain path, including a lone Esc and its wait.
  if (input.size() < 2 || input[0] != '\x1B' || input[1] != '[') return ParseTerminalKey(input, moreMayFollow);
  const auto sequence = ReadControlSequence(input);
  if (!sequence->finished) {
    if (moreMayFollow) return std::nullopt;
    // Unlike the plain parser, a bare ESC [ followed by silence is dropped here and not read as
    // Alt with a key.
    return TerminalKey{{}, sequence->length};
  }
  const auto key = sequence->final != 0 ? KittyScan(sequence->code, sequence->final) : std::nullopt;
  if (!key) return TerminalKey{{}, sequence->length};
  // Event 3 is a release; a press or a repeat gives the make code. The modifiers parameter is not
  // used, because held keys send their own events.
  const bool released = sequence->event == 3;
  return TerminalKey{{released ? scan::BreakOf(*key) : *key}, sequence->length};
}

}  // namespace station
