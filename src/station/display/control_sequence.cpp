/*
 * Splits terminal input into escape sequences without consuming it: ReadControlSequence tells how
 * many characters a sequence takes and whether it is finished, and the caller moves on by that
 * length. PickTerminalAnswers walks a whole input this way, turning ESC [ ? sequences into flags
 * and keeping the other characters as typed.
 */
#include "station/display/control_sequence.h"

namespace station {

namespace {

bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }

// Reads "code ; modifiers : event"; fields and sub-fields beyond those are skipped.
void ReadParameters(std::string_view parameters, ControlSequence& sequence) {
  // Semicolons advance field and colons advance sub: "97;5:3" gives code 97, modifiers 5 and event
  // 3.
  std::size_t field = 0, sub = 0;
  unsigned value = 0;
  bool given = false;
  const auto store = [&] {
    // A number left out keeps its default: ";5" leaves code at 0 and sets modifiers to 5.
    if (given) {
      if (field == 0 && sub == 0) sequence.code = value;
      if (field == 1 && sub == 0) sequence.modifiers = value;
      if (field == 1 && sub == 1) sequence.event = value;
    }
    value = 0;
    given = false;
  };
  for (char c : parameters) {
    if (c == ';') {
      store();
      ++field;
      sub = 0;
    } else if (c == ':') {
      store();
      ++sub;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      given = true;
    }
  }
  // The last number has no separator after it to store it.
  store();
}

}  // namespace

std::optional<ControlSequence> ReadControlSequence(std::string_view input) {
  if (input.size() < 2 || input[0] != '\x1B' || (input[1] != '[' && input[1] != 'O')) return std::nullopt;
  ControlSequence sequence;
  std::size_t end = 2;
  if (input[1] == 'O') {
    // Older xterms put the modifier digit straight after SS3: ESC O 5 P.
    if (end < input.size() && input[end] >= '1' && input[end] <= '9') {
      sequence.modifiers = static_cast<unsigned>(input[end] - '0');
      ++end;
    }
  } else {
    while (end < input.size() && IsParameter(input[end])) ++end;
    ReadParameters(input.substr(2, end - 2), sequence);
    while (end < input.size() && IsIntermediate(input[end])) ++end;
  }
  // The input ran out before a final character, so finished stays false and the length covers all
  // of it.
  if (end == input.size()) {
    sequence.length = input.size();
    return sequence;
  }
  sequence.finished = true;
  if (IsFinal(input[end])) {
    sequence.final = input[end];
    sequence.length = end + 1;
  } else {
    // For ESC [ 5 followed by another ESC the length is 3 and final stays 0.
    sequence.length = end;  // the stray character is a key of its own
  }
  return sequence;
}

TerminalAnswers PickTerminalAnswers(std::string_view input) {
  TerminalAnswers answers;
  for (std::size_t at = 0; at < input.size();) {
    if (input.substr(at, 3) == "\x1B[?") {
      // The prefix just matched begins with ESC [, so a sequence is always returned here.
      const auto answer = ReadControlSequence(input.substr(at));
      if (!answer->finished) break;  // the rest of the answer is still to come
      answers.kittyFlags = answers.kittyFlags || answer->final == 'u';
      answers.attributes = answers.attributes || answer->final == 'c';
      at += answer->length;
    } else {
      answers.typed += input[at++];
    }
  }
  return answers;
}

}  // namespace station
