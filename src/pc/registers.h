/*
 * Holds the 16-bit registers as one plain value that a handler receives by reference, so its
 * answers go back to the caller in the same object. The byte accessors are views computed from the
 * words, not separate storage: writing AH changes AX at once.
 */
#pragma once

#include <cstdint>

namespace pc {

// The registers a service call passes in and gets back.
struct Registers {
  // All start at zero, so a caller sets only what its service reads.
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0, flags = 0;

  static constexpr std::uint16_t CarryFlag = 0x0001;
  static constexpr std::uint16_t ZeroFlag = 0x0040;

  static constexpr std::uint8_t High(std::uint16_t r) { return static_cast<std::uint8_t>(r >> 8U); }
  static constexpr std::uint8_t Low(std::uint16_t r) { return static_cast<std::uint8_t>(r); }
  // The low byte is masked out and kept: 1234h with ABh becomes AB34h.
  static constexpr void SetHigh(std::uint16_t& r, std::uint8_t v) {
    r = static_cast<std::uint16_t>((r & 0x00FFU) | (unsigned{v} << 8U));
  }
  // The mirror case: 1234h with ABh becomes 12ABh.
  static constexpr void SetLow(std::uint16_t& r, std::uint8_t v) { r = static_cast<std::uint16_t>((r & 0xFF00U) | v); }

  constexpr std::uint8_t ah() const { return High(ax); }
  constexpr std::uint8_t al() const { return Low(ax); }
  constexpr std::uint8_t bh() const { return High(bx); }
  constexpr std::uint8_t bl() const { return Low(bx); }
  constexpr std::uint8_t ch() const { return High(cx); }
  constexpr std::uint8_t cl() const { return Low(cx); }
  constexpr std::uint8_t dh() const { return High(dx); }
  constexpr std::uint8_t dl() const { return Low(dx); }
  constexpr void set_ah(std::uint8_t v) { SetHigh(ax, v); }
  constexpr void set_al(std::uint8_t v) { SetLow(ax, v); }
  constexpr void set_bh(std::uint8_t v) { SetHigh(bx, v); }
  constexpr void set_bl(std::uint8_t v) { SetLow(bx, v); }
  constexpr void set_dh(std::uint8_t v) { SetHigh(dx, v); }
  constexpr void set_dl(std::uint8_t v) { SetLow(dx, v); }

  constexpr bool carry() const { return (flags & CarryFlag) != 0; }
  constexpr bool zero() const { return (flags & ZeroFlag) != 0; }
  constexpr void set_carry(bool on) { SetFlag(CarryFlag, on); }
  constexpr void set_zero(bool on) { SetFlag(ZeroFlag, on); }

 private:
  constexpr void SetFlag(std::uint16_t bit, bool on) {
    // Other flags keep their state: clearing the zero flag in 0041h leaves 0001h, the carry.
    flags = static_cast<std::uint16_t>(on ? (flags | bit) : (flags & ~bit));
  }
};

// AX for a service call: the function in AH, its byte argument (a vector, a
// return code) in AL.
constexpr std::uint16_t FunctionAx(std::uint8_t function, std::uint8_t al = 0) {
  // Function 4Ch with argument 01h gives 4C01h.
  return static_cast<std::uint16_t>((unsigned{function} << 8U) | al);
}

}  // namespace pc
