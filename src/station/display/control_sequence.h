#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace station {

// A key's control sequence as a terminal sends it: CSI (ESC [) parameters and a
// final character, or SS3 (ESC O) with an optional modifier digit and a final
// character. The parameters are read as xterm and kitty lay them out:
// code ; modifiers : event.
struct ControlSequence {
  unsigned code = 0;       // the first parameter; 0 where it is left out
  unsigned modifiers = 1;  // 1 + Shift 1, Alt 2, Ctrl 4, Meta 8
  unsigned event = 1;      // kitty: 1 press, 2 repeat, 3 release
  bool finished = false;   // false while more characters may complete it
  char final = 0;          // 0 for a sequence broken off by a character that cannot end it
  std::size_t length = 0;  // the characters it takes, the escape included
};

// The sequence at the start of the input; nothing where the input does not begin
// with ESC [ or ESC O.
std::optional<ControlSequence> ReadControlSequence(std::string_view input);

// The answers to the questions for the kitty keyboard flags (CSI ? u) and for the
// device attributes (CSI c), picked out of what the terminal sent; the keys the
// user typed meanwhile are kept, in order.
struct TerminalAnswers {
  bool kittyFlags = false;  // the terminal told its kitty keyboard flags
  bool attributes = false;  // the device attributes came: no other answer follows
  std::string typed;
};
TerminalAnswers PickTerminalAnswers(std::string_view input);

}  // namespace station
