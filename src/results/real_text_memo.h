#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "results/output_buffer.h"
#include "results/padded_text.h"
#include "vizora/scoring/six_byte_real.h"

namespace results {

// A real's bits as a key: the sign, the exponent byte and the 40-bit significand.
inline std::uint64_t RealKey(vizora::SixByteReal value) {
  return (value.IsNegative() ? std::uint64_t{1} << 63U : 0U) |
         (std::uint64_t(value.Exponent()) << vizora::SixByteReal::SignificandBits) | value.Significand();
}

// Texts of reals that repeat from testing to testing (a factor's ratio takes
// only as many values as its weighted sum), each made once and kept by its key.
// A slot holds a key with its text's length, and the text sits in room of its
// own at the slot's place, so that the key and the text are fetched together,
// neither waiting for the other. Texts longer than their room, and any beyond
// the table's half, are made each time.
template <std::size_t TextRoom>
class RealTextMemo {
 public:
  RealTextMemo() : slots_(SlotCount, NoKey), texts_(SlotCount * TextRoom) {}

  // The text kept for the key, or the one make() gives (any text that views
  // as a string), kept from now on. The text stays valid until the next call.
  template <typename Make>
  PaddedView<ReadAhead> operator()(std::uint64_t key, Make make) {
    for (std::size_t slot = (key * 0x9E3779B97F4A7C15U) >> (64U - SlotBits);; slot = (slot + 1) & (SlotCount - 1)) {
      const std::uint64_t kept = slots_[slot];
      if ((kept & ~LengthField) == key) return texts_.View(slot * TextRoom, (kept & LengthField) >> LengthShift);
      if (kept != NoKey) continue;
      latest_.Assign(std::string_view(make()));
      const std::size_t length = latest_.size();
      if (kept_ == MostKept || length > TextRoom) return latest_.View();
      slots_[slot] = key | (std::uint64_t{length} << LengthShift);
      std::copy_n(latest_.data(), length, texts_.data() + slot * TextRoom);
      ++kept_;
      return texts_.View(slot * TextRoom, length);
    }
  }

 private:
  static constexpr unsigned SlotBits = 13;
  static constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;
  static constexpr std::size_t MostKept = SlotCount / 2;  // half full at most, so a search is short
  // A key's bits 48 to 62 are clear (its sign is bit 63): the length goes there.
  static constexpr unsigned LengthShift = 48;
  static constexpr std::uint64_t LengthField = std::uint64_t{0xFF} << LengthShift;
  static constexpr std::uint64_t NoKey = ~std::uint64_t{0};  // its bits 56 to 62 are those of no key
  static_assert(TextRoom <= 0xFF);

  std::vector<std::uint64_t> slots_;
  PaddedBuffer<ReadAhead> texts_;
  std::size_t kept_ = 0;
  PaddedBuffer<ReadAhead> latest_;
};

}  // namespace results
