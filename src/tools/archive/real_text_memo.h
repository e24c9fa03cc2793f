#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vizora/scoring/six_byte_real.h"

namespace tools {

// A real's text kept by the real's bits in a table of recent ones, worked out
// only when it is not there: for reals that repeat from testing to testing (a
// factor's ratio takes only as many values as its weighted sum).
template <typename Text, Text (*Make)(vizora::SixByteReal)>
class RealTextMemo {
 public:
  RealTextMemo() : slots_(SlotCount) {}

  const Text& operator()(vizora::SixByteReal value) {
    const std::uint64_t bits = (value.IsNegative() ? std::uint64_t{1} << 63U : 0U) |
                               (std::uint64_t(value.Exponent()) << vizora::SixByteReal::SignificandBits) |
                               value.Significand();
    Slot& slot = slots_[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15U) >> (64U - SlotBits))];
    if (slot.bits != bits) slot = {bits, Make(value)};
    return slot.text;
  }

 private:
  static constexpr unsigned SlotBits = 14;
  static constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;
  static constexpr std::uint64_t NoReal = ~std::uint64_t{0};  // no real has every bit set

  struct Slot {
    std::uint64_t bits = NoReal;
    Text text{};
  };
  std::vector<Slot> slots_;
};

}  // namespace tools
