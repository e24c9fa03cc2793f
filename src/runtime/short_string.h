#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace runtime {

// A length-prefixed string of fixed capacity, the program's only string type:
// text longer than the capacity is cut when it is stored.
template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity <= 255, "a length byte holds the length");

 public:
  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text) { Assign(text); }  // NOLINT: converts like a literal

  constexpr void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    std::copy_n(text.begin(), length_, chars_.begin());
  }
  // False when the string is full and the character was not taken.
  constexpr bool Append(char c) {
    if (length_ == Capacity) return false;
    chars_[length_++] = c;
    return true;
  }
  constexpr void RemoveLast() {
    if (length_ > 0) --length_;
  }
  constexpr void Clear() { length_ = 0; }

  static constexpr std::size_t capacity() { return Capacity; }
  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr std::string_view View() const { return {chars_.data(), length_}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT: reads like a string

  friend constexpr bool operator==(const ShortString& a, std::string_view b) { return a.View() == b; }

 private:
  std::uint8_t length_ = 0;
  std::array<char, Capacity> chars_{};
};

}  // namespace runtime
