/*
 * Moves text into the block and the block to the stream, keeping the order of the calls.
 */
#include "results/output_buffer.h"

namespace results {

char* CopyLongText(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

void OutputBuffer::Put(std::string_view text) {
  // A text too long for the block drains it too, so earlier output still goes first.
  if (size_ + text.size() > Capacity) Drain();
  if (text.size() > Capacity) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  size_ = static_cast<std::size_t>(CopyText(chars_.data() + size_, text) - chars_.data());
}

void OutputBuffer::Drain() {
  out_.write(chars_.data(), static_cast<std::streamsize>(size_));
  size_ = 0;
}

}  // namespace results
