#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

namespace tools {

// Output gathered in one block and handed to the stream each time the block
// fills, so that a row is written straight into it with no text of its own.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::ostream& out) : out_(out), chars_(Capacity) {}

  void Put(char c) {
    if (size_ == Capacity) Drain();
    chars_[size_++] = c;
  }
  void Put(std::string_view text) {
    if (size_ + text.size() > Capacity) Drain();
    if (text.size() > Capacity) {
      out_.write(text.data(), static_cast<std::streamsize>(text.size()));
      return;
    }
    std::memcpy(chars_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }
  template <typename Integer>
  void PutNumber(Integer value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  // Hands what is gathered to the stream and flushes it.
  void Flush() {
    Drain();
    out_.flush();
  }

 private:
  static constexpr std::size_t Capacity = 1U << 16U;

  void Drain() {
    out_.write(chars_.data(), static_cast<std::streamsize>(size_));
    size_ = 0;
  }

  std::ostream& out_;
  std::vector<char> chars_;
  std::size_t size_ = 0;
};

}  // namespace tools
