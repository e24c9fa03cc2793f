#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

#include "pc/far_ptr.h"

namespace pc {

// The 1 MiB real-mode address space. These are raw accesses: they never give a
// pending hardware interrupt a chance; Machine's accessors do.
class Memory {
 public:
  static constexpr std::uint32_t Size = 1U << 20U;

  Memory() : bytes_(ZeroedBytes()) {}

  std::uint8_t Byte(FarPtr at) const { return bytes_[at.Linear()]; }
  void SetByte(FarPtr at, std::uint8_t value) { bytes_[at.Linear()] = value; }
  std::uint16_t Word(FarPtr at) const { return static_cast<std::uint16_t>(Byte(at) | (Byte(at + 1) << 8U)); }
  void SetWord(FarPtr at, std::uint16_t value) {
    SetByte(at, static_cast<std::uint8_t>(value));
    SetByte(at + 1, static_cast<std::uint8_t>(value >> 8U));
  }

  // A run of bytes from a linear address; the caller keeps it inside the 1 MiB.
  std::span<std::uint8_t> Bytes(std::uint32_t linear, std::uint32_t count) { return {bytes_.get() + linear, count}; }
  std::span<const std::uint8_t> Bytes(std::uint32_t linear, std::uint32_t count) const {
    return {bytes_.get() + linear, count};
  }
  // All zero again. No run of bytes taken before stays valid.
  void Clear() { bytes_ = ZeroedBytes(); }

 private:
  struct Release {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };
  using ZeroedBlock = std::unique_ptr<std::uint8_t[], Release>;

  // Zeroed by the host, which gives a large block as fresh pages and maps each
  // only when it is first used: most of the megabyte a run never touches.
  static ZeroedBlock ZeroedBytes() {
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(Size, 1));
    if (bytes == nullptr) throw std::bad_alloc();
    return ZeroedBlock(bytes);
  }

  ZeroedBlock bytes_;
};

}  // namespace pc
