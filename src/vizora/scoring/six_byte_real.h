#pragma once

#include <array>
#include <bit>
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

// The program's real type. Stored as six bytes: an exponent byte with bias 129 (0
// is the value 0), a 39-bit fraction least significant byte first, the sign in
// the top bit of the last byte; a 40-bit significand with its leading 1 implicit.
// Held here as sign, exponent and significand. Every operation chops.
class SixByteReal {
 public:
  using Bytes = std::array<std::uint8_t, 6>;
  using Text = runtime::ShortString<40>;
  static constexpr int Bias = 129;
  static constexpr int SignificandBits = 40;
  static constexpr std::uint64_t LeadingBit = std::uint64_t{1} << (SignificandBits - 1);

  constexpr SixByteReal() = default;

  static constexpr SixByteReal FromBytes(Bytes bytes) {
    if (bytes[0] == 0) return {};
    std::uint64_t fraction = bytes[5] & 0x7FU;
    for (int i = 4; i >= 1; --i) fraction = (fraction << 8U) | bytes[static_cast<std::size_t>(i)];
    return {(bytes[5] & 0x80U) != 0, bytes[0], LeadingBit | fraction};
  }
  static constexpr SixByteReal FromInteger(std::int16_t value) {
    if (value == 0) return {};
    const auto magnitude = static_cast<std::uint64_t>(value < 0 ? -static_cast<int>(value) : value);
    const int shift = std::countl_zero(magnitude) - (64 - SignificandBits);
    return {value < 0, Bias + SignificandBits - 1 - shift, magnitude << static_cast<unsigned>(shift)};
  }

  constexpr Bytes ToBytes() const {
    Bytes bytes{};
    if (IsZero()) return bytes;
    bytes[0] = static_cast<std::uint8_t>(exponent_);
    for (std::size_t i = 1; i <= 5; ++i) bytes[i] = static_cast<std::uint8_t>(significand_ >> (8U * (i - 1)));
    bytes[5] = static_cast<std::uint8_t>((bytes[5] & 0x7FU) | (negative_ ? 0x80U : 0U));
    return bytes;
  }

  constexpr bool IsZero() const { return exponent_ == 0; }
  constexpr bool IsNegative() const { return negative_; }
  constexpr int Exponent() const { return exponent_; }
  // The 40-bit significand with its leading 1; value = significand * 2^(exponent - 168).
  constexpr std::uint64_t Significand() const { return significand_; }

  friend constexpr SixByteReal operator*(SixByteReal a, SixByteReal b) {
    if (a.IsZero() || b.IsZero()) return {};
    __extension__ using Wide = unsigned __int128;
    const Wide product = Wide{a.significand_} * b.significand_;  // 79 or 80 bits
    const bool wide = (product >> 79U) != 0;
    return Pack(a.negative_ != b.negative_, a.exponent_ + b.exponent_ - Bias + (wide ? 1 : 0),
                static_cast<std::uint64_t>(product >> (wide ? 40U : 39U)));
  }
  friend SixByteReal operator/(SixByteReal a, SixByteReal b);
  friend SixByteReal operator+(SixByteReal a, SixByteReal b) { return Add(a, b); }
  friend SixByteReal operator-(SixByteReal a, SixByteReal b) { return Add(a, b.Negated()); }

  // Exact, by value: exponent and significand side by side order the magnitudes.
  friend constexpr std::strong_ordering operator<=>(SixByteReal a, SixByteReal b) {
    return a.OrderKey() <=> b.OrderKey();
  }
  friend constexpr bool operator==(SixByteReal a, SixByteReal b) { return (a <=> b) == 0; }

  constexpr SixByteReal Abs() const { return {false, exponent_, significand_}; }
  constexpr SixByteReal Negated() const { return IsZero() ? SixByteReal{} : SixByteReal{!negative_, exponent_, significand_}; }
  // Toward zero.
  std::int32_t Trunc() const;
  // Two decimals in fixed notation, right-aligned in the width (wider if needed).
  Text Fixed2(int width) const;

 private:
  constexpr SixByteReal(bool negative, int exponent, std::uint64_t significand)
      : significand_(significand), exponent_(static_cast<std::int16_t>(exponent)), negative_(negative) {}

  // Underflow gives zero; overflow is fatal.
  constexpr std::int64_t OrderKey() const {
    const auto magnitude = static_cast<std::int64_t>((static_cast<std::uint64_t>(exponent_) << SignificandBits) | significand_);
    return negative_ ? -magnitude : magnitude;
  }

  static constexpr SixByteReal Pack(bool negative, int exponent, std::uint64_t significand) {
    if (significand == 0 || exponent <= 0) return {};
    if (exponent > 255) throw SixByteRealFault(205);
    return {negative, exponent, significand};
  }

  static SixByteReal Add(SixByteReal a, SixByteReal b) {
    if (b.IsZero()) return a;
    if (a.IsZero()) return b;
    if (a.exponent_ < b.exponent_) std::swap(a, b);
    const int difference = a.exponent_ - b.exponent_;
    if (difference >= SignificandBits) return a;
    // The smaller operand loses every bit below the larger one's last bit.
    const std::uint64_t aligned = b.significand_ >> static_cast<unsigned>(difference);
    if (a.negative_ == b.negative_) {
      const std::uint64_t sum = a.significand_ + aligned;
      const bool carry = (sum >> SignificandBits) != 0;
      return Pack(a.negative_, a.exponent_ + (carry ? 1 : 0), carry ? sum >> 1U : sum);
    }
    const bool aLarger = a.significand_ >= aligned;
    const std::uint64_t magnitude = aLarger ? a.significand_ - aligned : aligned - a.significand_;
    if (magnitude == 0) return {};
    const int shift = std::countl_zero(magnitude) - (64 - SignificandBits);
    return Pack(aLarger ? a.negative_ : b.negative_, a.exponent_ - shift, magnitude << static_cast<unsigned>(shift));
  }

  std::uint64_t significand_ = 0;  // 0 for zero
  std::int16_t exponent_ = 0;      // biased; 0 for zero
  bool negative_ = false;
};

}  // namespace vizora
