#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "runtime/console.h"

namespace runtime {

// The value of a whole number as the run time reads it: an optional sign, then
// decimal digits or "$" and hexadecimal digits (either case), fitting 32 bits
// signed; nothing for anything else.
std::optional<std::int32_t> ParseWholeNumber(std::string_view token);

// Standard input: lines typed at the console, read token by token.
class TextInput {
 public:
  static constexpr std::size_t TokenLimit = 32;

  TextInput(Console& console, std::function<void()> invalidNumber)
      : console_(console), invalidNumber_(std::move(invalidNumber)) {}

  // Passes over blanks and control characters, across as many lines as it takes,
  // and reads the number up to the next of them; anything else is fatal.
  std::int32_t ReadNumber();
  // Passes over the rest of the current line; with none read yet, reads one.
  void SkipLine();

 private:
  bool AtLineEnd() const { return position_ >= line_.size(); }

  Console& console_;
  std::function<void()> invalidNumber_;
  Console::Line line_;
  std::size_t position_ = 0;
  bool haveLine_ = false;
};

}  // namespace runtime
