/*
 * Reads numbers from typed lines: ReadNumber cuts a token out of the current line, fetching lines
 * until one holds a token, and ParseWholeNumber turns it into a value.
 */
#include "runtime/text_input.h"

#include <cstdint>

namespace runtime {

namespace {

std::optional<unsigned> DigitValue(char c, unsigned base) {
  // 16 is a digit in neither base, so a character that matches no range fails the test below.
  unsigned value = 16;
  if (c >= '0' && c <= '9') value = static_cast<unsigned>(c - '0');
  else if (c >= 'a' && c <= 'f') value = static_cast<unsigned>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F') value = static_cast<unsigned>(c - 'A' + 10);
  if (value >= base) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  unsigned base = 10;
  if (!token.empty() && token[0] == '$') {
    base = 16;
    token.remove_prefix(1);
  }
  if (token.empty()) return std::nullopt;
  // The negative side reaches one further: -2147483648 is taken, 2147483648 is not.
  const std::uint64_t limit = negative ? 0x80000000ULL : 0x7FFFFFFFULL;
  std::uint64_t magnitude = 0;
  for (char c : token) {
    const auto digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    magnitude = magnitude * base + *digit;
    // Tested after each digit, so the 64-bit magnitude cannot overflow however long the token is.
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                            : static_cast<std::int64_t>(magnitude));
}

std::int32_t TextInput::ReadNumber() {
  for (;;) {
    if (!haveLine_ || AtLineEnd()) {
      line_ = console_.ReadLine();
      position_ = 0;
      haveLine_ = true;
    }
    while (!AtLineEnd() && static_cast<unsigned char>(line_[position_]) <= 32) ++position_;
    if (!AtLineEnd()) break;
  }
  ShortString<TokenLimit> token;
  while (!AtLineEnd() && static_cast<unsigned char>(line_[position_]) > 32) token.Append(line_[position_++]);
  const auto value = ParseWholeNumber(token);
  // The run time's callback ends the program; the 0 below serves only a callback that returns.
  if (!value) invalidNumber_();
  return value.value_or(0);
}

void TextInput::SkipLine() {
  // Without a line in hand one is read and dropped, so each call uses up a line.
  if (!haveLine_) console_.ReadLine();
  haveLine_ = false;
  position_ = 0;
}

}  // namespace runtime
