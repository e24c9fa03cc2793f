#pragma once

#include <cstdint>
#include <optional>

#include "runtime/runtime.h"
#include "runtime/short_string.h"
#include "runtime/text_file.h"

namespace vizora {

inline constexpr const char* TextResourceName = "Vizora.txt";

// Vizora.txt read strictly forward, line by line. A line ends at a carriage
// return, with a line feed right after it belonging to the line end; the content
// ends at the first byte 26 or at the end of the file.
class TextResource {
 public:
  static constexpr std::size_t LongestLine = 80;
  using Line = runtime::ShortString<LongestLine>;

  explicit TextResource(runtime::Runtime& runtime) : file_(runtime, TextResourceName) {}

  // Opens the file anew at its first byte.
  void OpenTextResource();
  void Close() { file_.Close(); }

  // The current line, at most maxLength characters of it, moving past the rest of
  // it; nothing, without moving, at the end of the content.
  std::optional<Line> ReadLine(std::size_t maxLength);
  // The same, with an empty line at the end of the content.
  Line ReadTextLine(std::size_t maxLength) { return ReadLine(maxLength).value_or(Line{}); }

 private:
  std::optional<std::uint8_t> NextByte();

  runtime::TextReader file_;
  std::optional<std::uint8_t> pushedBack_;
  bool atEnd_ = false;
};

}  // namespace vizora
