/*
 * Gathers the terminal's bytes until they make whole keys: Read takes keys off the front of what
 * is held, and Silence tells the caller when to come back for a remainder.
 */
#include "station/display/terminal_key_reader.h"

#include <algorithm>

#include "station/display/terminal_keys.h"

namespace station {

std::vector<std::uint8_t> TerminalKeyReader::Read(std::string_view bytes, Milliseconds now) {
  if (!bytes.empty()) {
    held_.append(bytes);
    lastArrival_ = now;
  }
  // Without new bytes this turns false 50 ms after the last arrival, which lets a lone Esc out.
  const bool moreMayFollow = now - lastArrival_ < EscapeSilence;
  std::vector<std::uint8_t> codes;
  while (!held_.empty()) {
    const auto key = kittyKeys_ ? ParseKittyKey(held_, moreMayFollow) : ParseTerminalKey(held_, moreMayFollow);
    if (!key) break;
    codes.insert(codes.end(), key->bytes.begin(), key->bytes.end());
    held_.erase(0, key->length);
  }
  return codes;
}

std::optional<TerminalKeyReader::Milliseconds> TerminalKeyReader::Silence(Milliseconds now) const {
  if (held_.empty()) return std::nullopt;
  return std::max(Milliseconds{0}, lastArrival_ + EscapeSilence - now);
}

}  // namespace station
