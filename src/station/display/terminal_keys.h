#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace station {

// One key as a terminal sends it, and the make and break codes it stands for on
// the PC's keyboard. A terminal sends no releases, so each break code follows its
// make code; Shift, Ctrl and Alt come from the sequence itself.
struct TerminalKey {
  std::vector<std::uint8_t> bytes;
  std::size_t length = 0;  // the characters of the input it used
};

// The first key of the input; nothing when the input holds only the beginning of
// a sequence (more characters may follow). Characters that stand for no key of
// the PC are used up and give no bytes.
std::optional<TerminalKey> ParseTerminalKey(std::string_view input, bool moreMayFollow);

// The same for a terminal that reports every key's press and release in the kitty
// keyboard protocol (CSI code;modifiers:event u, and its forms for the functional
// keys); modifier keys arrive as keys of their own. Other input as above.
std::optional<TerminalKey> ParseKittyKey(std::string_view input, bool moreMayFollow);

}  // namespace station
