#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/far_ptr.h"

namespace pc {

// The 1 MiB real-mode address space. These are raw accesses: they never give a
// pending hardware interrupt a chance; Machine's accessors do.
class Memory {
 public:
  static constexpr std::uint32_t Size = 1U << 20U;

  Memory() : bytes_(Size, 0) {}

  std::uint8_t Byte(FarPtr at) const { return bytes_[at.Linear()]; }
  void SetByte(FarPtr at, std::uint8_t value) { bytes_[at.Linear()] = value; }
  std::uint16_t Word(FarPtr at) const {
    return static_cast<std::uint16_t>(Byte(at) | (Byte(at + 1) << 8U));
  }
  void SetWord(FarPtr at, std::uint16_t value) {
    SetByte(at, static_cast<std::uint8_t>(value));
    SetByte(at + 1, static_cast<std::uint8_t>(value >> 8U));
  }

  // A run of bytes from a linear address; the caller keeps it inside the 1 MiB.
  std::span<std::uint8_t> Bytes(std::uint32_t linear, std::uint32_t count) { return {bytes_.data() + linear, count}; }
  std::span<const std::uint8_t> Bytes(std::uint32_t linear, std::uint32_t count) const {
    return {bytes_.data() + linear, count};
  }
  void Clear() { std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0}); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pc
