#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <stdexcept>

#include "runtime/short_string.h"

namespace vizora {

// A fatal fault of the real arithmetic, carrying its run-time error number
// (200 division by zero, 205 overflow).
class SixByteRealFault : public std::runtime_error {
 public:
  explicit SixByteRealFault(std::uint8_t error)
      : std::runtime_error(error == 200 ? "division by zero" : "floating point overflow"), error_(error) {}
  std::uint8_t RuntimeError() const { return error_; }

 private:
  std::uint8_t error_;
};

// The program's real type: an exponent byte with bias 129 (0 is the value 0), a
// 39-bit fraction least significant byte first, the sign in the top bit of the
// last byte; a 40-bit significand with its leading 1 implicit. Every operation
// chops instead of rounding.
class SixByteReal {
 public:
  using Bytes = std::array<std::uint8_t, 6>;
  static constexpr int Bias = 129;
  static constexpr int SignificandBits = 40;
  static constexpr std::uint64_t LeadingBit = std::uint64_t{1} << (SignificandBits - 1);

  using Text = runtime::ShortString<40>;

  constexpr SixByteReal() = default;
  static constexpr SixByteReal FromBytes(Bytes bytes) {
    SixByteReal r;
    r.bytes_ = bytes;
    return r;
  }
  static SixByteReal FromInteger(std::int16_t value);

  constexpr const Bytes& ToBytes() const { return bytes_; }
  constexpr bool IsZero() const { return bytes_[0] == 0; }
  constexpr bool IsNegative() const { return (bytes_[5] & 0x80U) != 0; }
  constexpr int Exponent() const { return bytes_[0]; }
  // The 40-bit significand with its leading 1; value = significand * 2^(exponent - 168).
  constexpr std::uint64_t Significand() const {
    std::uint64_t fraction = bytes_[5] & 0x7FU;
    for (int i = 4; i >= 1; --i) fraction = (fraction << 8U) | bytes_[static_cast<std::size_t>(i)];
    return LeadingBit | fraction;
  }

  friend SixByteReal operator*(SixByteReal a, SixByteReal b);
  friend SixByteReal operator/(SixByteReal a, SixByteReal b);
  friend SixByteReal operator+(SixByteReal a, SixByteReal b);
  friend SixByteReal operator-(SixByteReal a, SixByteReal b);
  friend std::strong_ordering operator<=>(SixByteReal a, SixByteReal b);
  friend bool operator==(SixByteReal a, SixByteReal b) { return (a <=> b) == 0; }

  SixByteReal Abs() const;
  SixByteReal Negated() const;
  // Toward zero.
  std::int32_t Trunc() const;
  // Two decimals in fixed notation, right-aligned in the width (wider if needed).
  Text Fixed2(int width) const;

 private:
  struct Unpacked {
    bool negative;
    int exponent;  // biased; 0 for zero
    std::uint64_t significand;
  };
  Unpacked Unpack() const { return {IsNegative(), Exponent(), IsZero() ? 0 : Significand()}; }
  static SixByteReal Pack(Unpacked u);
  static SixByteReal Add(Unpacked a, Unpacked b);

  Bytes bytes_{};
};

}  // namespace vizora
