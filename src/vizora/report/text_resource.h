#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "runtime/runtime.h"
#include "runtime/short_string.h"
#include "runtime/text_file.h"

namespace vizora {

inline constexpr const char* TextResourceName = "Vizora.txt";

// The line rule of Vizora.txt over any source of bytes (ReadByte: the next byte, or
// nothing at its end). A line ends at a carriage return, with a line feed right
// after it belonging to the line end; the content ends at the first byte 26 or at
// the end of the source.
template <typename Source>
class LineReader {
 public:
  static constexpr std::size_t LongestLine = 80;
  using Line = runtime::ShortString<LongestLine>;

  explicit LineReader(Source& source) : source_(source) {}

  // Reads from the source's current position as from a fresh start.
  void Restart() {
    pushedBack_.reset();
    atEnd_ = false;
    loneLineFeedSeen_ = false;
  }

  // The current line, at most maxLength characters of it, moving past the rest of
  // it; nothing, without moving, at the end of the content.
  std::optional<Line> ReadLine(std::size_t maxLength) {
    auto byte = NextByte();
    if (!byte) return std::nullopt;
    Line line;
    lastLength_ = 0;
    for (; byte && *byte != CarriageReturn; byte = NextByte(), ++lastLength_) {
      if (*byte == LineFeed) loneLineFeedSeen_ = true;
      if (line.size() < maxLength) line.Append(static_cast<char>(*byte));
    }
    if (byte) {
      const auto next = NextByte();
      if (next && *next != LineFeed) pushedBack_ = next;
    }
    return line;
  }
  // How many characters the line last read had, kept or not.
  std::size_t LastLength() const { return lastLength_; }
  // Whether a line feed stood anywhere but right after a carriage return: the mark
  // of a file whose lines end in LF alone.
  bool LoneLineFeedSeen() const { return loneLineFeedSeen_; }

 private:
  static constexpr std::uint8_t CarriageReturn = 13;
  static constexpr std::uint8_t LineFeed = 10;
  static constexpr std::uint8_t EndOfContent = 26;

  std::optional<std::uint8_t> NextByte() {
    if (pushedBack_) return std::exchange(pushedBack_, std::nullopt);
    if (atEnd_) return std::nullopt;
    const auto byte = source_.ReadByte();
    if (!byte || *byte == EndOfContent) {
      atEnd_ = true;
      return std::nullopt;
    }
    return byte;
  }

  Source& source_;
  std::optional<std::uint8_t> pushedBack_;
  bool atEnd_ = false;
  std::size_t lastLength_ = 0;
  bool loneLineFeedSeen_ = false;
};

// The classes of a report line, by its first character.
inline bool IsSectionHeader(std::string_view line) { return !line.empty() && (line[0] == 'F' || line[0] == 'f'); }
inline bool IsBlockEnd(std::string_view line) { return !line.empty() && line[0] == '-'; }

// Vizora.txt read strictly forward, line by line, through DOS.
class TextResource {
 public:
  static constexpr std::size_t LongestLine = LineReader<runtime::TextReader>::LongestLine;
  using Line = LineReader<runtime::TextReader>::Line;

  explicit TextResource(runtime::Runtime& runtime) : file_(runtime, TextResourceName) {}

  // Opens the file anew at its first byte.
  void OpenTextResource();
  void Close() { file_.Close(); }

  std::optional<Line> ReadLine(std::size_t maxLength) { return lines_.ReadLine(maxLength); }
  // The same, with an empty line at the end of the content.
  Line ReadTextLine(std::size_t maxLength) { return ReadLine(maxLength).value_or(Line{}); }
  bool LoneLineFeedSeen() const { return lines_.LoneLineFeedSeen(); }

 private:
  runtime::TextReader file_;
  LineReader<runtime::TextReader> lines_{file_};
};

}  // namespace vizora
