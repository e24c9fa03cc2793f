#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive/output_buffer.h"
#include "vizora/scoring/six_byte_real.h"

namespace tools {

// A real's bits as a key: the sign, the exponent byte and the 40-bit significand.
inline std::uint64_t RealKey(vizora::SixByteReal value) {
  return (value.IsNegative() ? std::uint64_t{1} << 63U : 0U) |
         (std::uint64_t(value.Exponent()) << vizora::SixByteReal::SignificandBits) | value.Significand();
}

// Texts of reals that repeat from testing to testing (a factor's ratio takes
// only as many values as its weighted sum), each made once and kept by its key.
// The table is small enough to stay in the processor's near caches for every
// real a profile can hold; should it fill, further texts are made each time.
class RealTextMemo {
 public:
  RealTextMemo() : entries_(SlotCount), texts_(TextBytes + ReadAhead) {}

  // The text kept for the key, or the one make() gives (any text that views
  // as a string), kept from now on. The text stays valid until the next call,
  // and its storage holds ReadAhead characters from its start.
  template <typename Make>
  std::string_view operator()(std::uint64_t key, Make make) {
    for (std::size_t slot = (key * 0x9E3779B97F4A7C15U) >> (64U - SlotBits);; slot = (slot + 1) & (SlotCount - 1)) {
      Entry& entry = entries_[slot];
      if (entry.key == key) return {texts_.data() + entry.offset, entry.length};
      if (entry.key != NoKey) continue;
      latest_ = std::string_view(make());
      const std::size_t length = latest_.size();
      if (kept_ == MostKept || textsUsed_ + length > TextBytes) {
        latest_.resize(length + ReadAhead);
        return {latest_.data(), length};
      }
      entry = {key, static_cast<std::uint32_t>(textsUsed_), static_cast<std::uint32_t>(length)};
      latest_.copy(texts_.data() + textsUsed_, length);
      textsUsed_ += length;
      ++kept_;
      return {texts_.data() + entry.offset, length};
    }
  }

 private:
  static constexpr unsigned SlotBits = 13;
  static constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;
  static constexpr std::size_t MostKept = SlotCount / 2;  // half full at most, so a search is short
  static constexpr std::size_t TextBytes = MostKept * 128;
  static constexpr std::uint64_t NoKey = ~std::uint64_t{0};  // no real has every bit set

  struct Entry {
    std::uint64_t key = NoKey;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  std::vector<Entry> entries_;
  std::vector<char> texts_;
  std::size_t textsUsed_ = 0;
  std::size_t kept_ = 0;
  std::string latest_;
};

}  // namespace tools
