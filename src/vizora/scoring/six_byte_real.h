#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "runtime/run_errors.h"
#include "runtime/short_string.h"

namespace vizora {

// A fatal fault of the real arithmetic, carrying its run-time error number
// (division by zero or floating point overflow).
class SixByteRealFault : public std::runtime_error {
 public:
  explicit SixByteRealFault(std::uint8_t error)
      : std::runtime_error(error == runtime::ErrorDivisionByZero ? "division by zero" : "floating point overflow"),
        error_(error) {}
  std::uint8_t RuntimeError() const { return error_; }

 private:
  std::uint8_t error_;
};

// The program's real type. Stored as six bytes: an exponent byte with bias 129 (0
// is the value 0), a 39-bit fraction least significant byte first, the sign in
// the top bit of the last byte; a 40-bit significand with its leading 1 implicit.
// Held here as one signed number whose magnitude is the exponent above the
// 40-bit significand, so that comparing values compares these numbers. Every
// operation chops.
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
    bytes[0] = static_cast<std::uint8_t>(Exponent());
    for (std::size_t i = 1; i <= 5; ++i) bytes[i] = static_cast<std::uint8_t>(Significand() >> (8U * (i - 1)));
    bytes[5] = static_cast<std::uint8_t>((bytes[5] & 0x7FU) | (IsNegative() ? 0x80U : 0U));
    return bytes;
  }

  constexpr bool IsZero() const { return key_ == 0; }
  constexpr bool IsNegative() const { return key_ < 0; }
  constexpr int Exponent() const { return static_cast<int>(Magnitude() >> SignificandBits); }
  // The 40-bit significand with its leading 1; value = significand * 2^(exponent - 168).
  constexpr std::uint64_t Significand() const { return Magnitude() & SignificandMask; }

  friend constexpr SixByteReal operator*(SixByteReal a, SixByteReal b) {
    if (a.IsZero() || b.IsZero()) return {};
    __extension__ using Wide = unsigned __int128;
    const Wide product = Wide{a.Significand()} * b.Significand();  // 79 or 80 bits
    const bool wide = (product >> 79U) != 0;
    return Pack(a.IsNegative() != b.IsNegative(), a.Exponent() + b.Exponent() - Bias + (wide ? 1 : 0),
                static_cast<std::uint64_t>(product >> (wide ? 40U : 39U)));
  }
  friend constexpr SixByteReal operator/(SixByteReal a, SixByteReal b) {
    if (b.IsZero()) throw SixByteRealFault(runtime::ErrorDivisionByZero);
    if (a.IsZero()) return {};
    // floor(a * 2^40 / b) in two 64-bit steps of 20 bits each: 40 or 41 bits
    const std::uint64_t divisor = b.Significand();
    const std::uint64_t high = (a.Significand() << 20U) / divisor;
    const std::uint64_t rest = (a.Significand() << 20U) % divisor;
    const std::uint64_t quotient = (high << 20U) + (rest << 20U) / divisor;
    const bool wide = (quotient >> 40U) != 0;
    return Pack(a.IsNegative() != b.IsNegative(), a.Exponent() - b.Exponent() + Bias - (wide ? 0 : 1),
                wide ? quotient >> 1U : quotient);
  }
  friend constexpr SixByteReal operator+(SixByteReal a, SixByteReal b) { return Add(a, b); }
  friend constexpr SixByteReal operator-(SixByteReal a, SixByteReal b) { return Add(a, b.Negated()); }

  // Exact, by value.
  friend constexpr std::strong_ordering operator<=>(SixByteReal a, SixByteReal b) { return a.key_ <=> b.key_; }
  friend constexpr bool operator==(SixByteReal a, SixByteReal b) { return (a <=> b) == 0; }

  constexpr SixByteReal Abs() const { return FromKey(static_cast<std::int64_t>(Magnitude())); }
  constexpr SixByteReal Negated() const { return FromKey(-key_); }
  // Toward zero.
  std::int32_t Trunc() const;
  // Two decimals in fixed notation, right-aligned in the width (wider if needed).
  Text Fixed2(int width) const;

 private:
  static constexpr std::uint64_t SignificandMask = (std::uint64_t{1} << SignificandBits) - 1;

  constexpr SixByteReal(bool negative, int exponent, std::uint64_t significand) {
    const auto magnitude =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(exponent) << SignificandBits) | significand);
    key_ = negative ? -magnitude : magnitude;
  }
  static constexpr SixByteReal FromKey(std::int64_t key) {
    SixByteReal r;
    r.key_ = key;
    return r;
  }
  constexpr std::uint64_t Magnitude() const { return static_cast<std::uint64_t>(key_ < 0 ? -key_ : key_); }

  // Underflow gives zero; overflow is fatal.
  static constexpr SixByteReal Pack(bool negative, int exponent, std::uint64_t significand) {
    if (significand == 0 || exponent <= 0) return {};
    if (exponent > 255) throw SixByteRealFault(runtime::ErrorFloatingOverflow);
    return {negative, exponent, significand};
  }

  static constexpr SixByteReal Add(SixByteReal a, SixByteReal b) {
    if (b.IsZero()) return a;
    if (a.IsZero()) return b;
    if (a.Exponent() < b.Exponent()) std::swap(a, b);
    const int difference = a.Exponent() - b.Exponent();
    if (difference >= SignificandBits) return a;
    // The smaller operand loses every bit below the larger one's last bit.
    const std::uint64_t aligned = b.Significand() >> static_cast<unsigned>(difference);
    if (a.IsNegative() == b.IsNegative()) {
      const std::uint64_t sum = a.Significand() + aligned;
      const bool carry = (sum >> SignificandBits) != 0;
      return Pack(a.IsNegative(), a.Exponent() + (carry ? 1 : 0), carry ? sum >> 1U : sum);
    }
    const bool aLarger = a.Significand() >= aligned;
    const std::uint64_t magnitude = aLarger ? a.Significand() - aligned : aligned - a.Significand();
    if (magnitude == 0) return {};
    const int shift = std::countl_zero(magnitude) - (64 - SignificandBits);
    return Pack(aLarger ? a.IsNegative() : b.IsNegative(), a.Exponent() - shift,
                magnitude << static_cast<unsigned>(shift));
  }

  std::int64_t key_ = 0;  // (exponent << 40 | significand), negated for a negative value; 0 for zero
};

}  // namespace vizora
