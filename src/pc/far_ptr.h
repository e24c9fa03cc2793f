#pragma once

#include <cstdint>

namespace pc {

// A real-mode address: segment and offset, 20 bits once combined.
struct FarPtr {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  constexpr std::uint32_t Linear() const { return ((std::uint32_t{segment} << 4U) + offset) & 0xFFFFFU; }
  // Offsets wrap inside their segment, as the 8086 computes them.
  constexpr FarPtr operator+(std::uint16_t n) const { return {segment, static_cast<std::uint16_t>(offset + n)}; }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

}  // namespace pc
