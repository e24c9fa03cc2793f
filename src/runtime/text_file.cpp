/*
 * Moves bytes between a file and a 128-byte buffer, refilled when used up and written out when
 * full; what a writer still holds reaches the file only through Close.
 */
#include "runtime/text_file.h"

namespace runtime {

std::optional<std::uint8_t> TextReader::ReadByte() {
  if (next_ == filled_) {
    filled_ = file_.Read(buffer_);
    next_ = 0;
    if (filled_ == 0) return std::nullopt;
  }
  return buffer_[next_++];
}

void TextWriter::Write(char c) {
  if (used_ == buffer_.size()) Flush();
  buffer_[used_++] = static_cast<std::uint8_t>(c);
}

void TextWriter::Write(std::string_view text) {
  for (char c : text) Write(c);
}

void TextWriter::Flush() {
  file_.Write(std::span<const std::uint8_t>(buffer_.data(), used_));
  used_ = 0;
}

void TextWriter::Close() {
  Flush();
  file_.Close();
}

}  // namespace runtime
