#include "vizora/scoring/six_byte_real.h"

#include <utility>

namespace vizora {

namespace {

constexpr std::uint8_t DivisionByZero = 200;
constexpr std::uint8_t Overflow = 205;
constexpr std::uint64_t CarryBit = std::uint64_t{1} << SixByteReal::SignificandBits;
__extension__ using Wide = unsigned __int128;

// Exact up to 10^17, which is all the printing needs.
SixByteReal PowerOfTen(int n) {
  SixByteReal power = SixByteReal::FromInteger(1);
  for (int i = 0; i < n; ++i) power = power * SixByteReal::FromInteger(10);
  return power;
}

}  // namespace

SixByteReal SixByteReal::Pack(Unpacked u) {
  if (u.significand == 0 || u.exponent <= 0) return {};  // underflow gives zero
  if (u.exponent > 255) throw SixByteRealFault(Overflow);
  Bytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(u.exponent);
  const std::uint64_t fraction = u.significand & (LeadingBit - 1);
  for (std::size_t i = 1; i <= 5; ++i) bytes[i] = static_cast<std::uint8_t>(fraction >> (8U * (i - 1)));
  if (u.negative) bytes[5] = static_cast<std::uint8_t>(bytes[5] | 0x80U);
  return FromBytes(bytes);
}

SixByteReal SixByteReal::FromInteger(std::int16_t value) {
  if (value == 0) return {};
  std::uint64_t magnitude = value < 0 ? static_cast<std::uint64_t>(-static_cast<int>(value)) : static_cast<std::uint64_t>(value);
  int exponent = Bias + SignificandBits - 1;
  while ((magnitude & LeadingBit) == 0) {
    magnitude <<= 1U;
    --exponent;
  }
  return Pack({value < 0, exponent, magnitude});
}

SixByteReal operator*(SixByteReal a, SixByteReal b) {
  if (a.IsZero() || b.IsZero()) return {};
  const Wide product = Wide{a.Significand()} * b.Significand();  // 79 or 80 bits
  const bool wide = (product >> 79U) != 0;
  const auto significand = static_cast<std::uint64_t>(product >> (wide ? 40U : 39U));
  const int exponent = a.Exponent() + b.Exponent() - SixByteReal::Bias + (wide ? 1 : 0);
  return SixByteReal::Pack({a.IsNegative() != b.IsNegative(), exponent, significand});
}

SixByteReal operator/(SixByteReal a, SixByteReal b) {
  if (b.IsZero()) throw SixByteRealFault(DivisionByZero);
  if (a.IsZero()) return {};
  const Wide quotient = (Wide{a.Significand()} << 40U) / b.Significand();  // 40 or 41 bits
  const bool wide = (quotient >> 40U) != 0;
  const auto significand = static_cast<std::uint64_t>(wide ? quotient >> 1U : quotient);
  const int exponent = a.Exponent() - b.Exponent() + SixByteReal::Bias - (wide ? 0 : 1);
  return SixByteReal::Pack({a.IsNegative() != b.IsNegative(), exponent, significand});
}

SixByteReal SixByteReal::Add(Unpacked a, Unpacked b) {
  if (b.significand == 0) return Pack(a);
  if (a.significand == 0) return Pack(b);
  if (a.exponent < b.exponent) std::swap(a, b);
  const int difference = a.exponent - b.exponent;
  if (difference >= SignificandBits) return Pack(a);
  // The smaller operand loses every bit below the larger one's last bit.
  b.significand >>= static_cast<unsigned>(difference);
  if (a.negative == b.negative) {
    std::uint64_t sum = a.significand + b.significand;
    int exponent = a.exponent;
    if ((sum & CarryBit) != 0) {
      sum >>= 1U;
      ++exponent;
    }
    return Pack({a.negative, exponent, sum});
  }
  if (a.significand < b.significand) std::swap(a, b);
  std::uint64_t magnitude = a.significand - b.significand;
  if (magnitude == 0) return {};
  int exponent = a.exponent;
  while ((magnitude & LeadingBit) == 0) {
    magnitude <<= 1U;
    --exponent;
  }
  return Pack({a.negative, exponent, magnitude});
}

SixByteReal operator+(SixByteReal a, SixByteReal b) { return SixByteReal::Add(a.Unpack(), b.Unpack()); }

SixByteReal operator-(SixByteReal a, SixByteReal b) {
  SixByteReal::Unpacked flipped = b.Unpack();
  flipped.negative = !flipped.negative;
  return SixByteReal::Add(a.Unpack(), flipped);
}

std::strong_ordering operator<=>(SixByteReal a, SixByteReal b) {
  const int signA = a.IsZero() ? 0 : (a.IsNegative() ? -1 : 1);
  const int signB = b.IsZero() ? 0 : (b.IsNegative() ? -1 : 1);
  if (signA != signB || signA == 0) return signA <=> signB;
  const auto magnitude = std::pair{a.Exponent(), a.Significand()} <=> std::pair{b.Exponent(), b.Significand()};
  return signA > 0 ? magnitude : 0 <=> magnitude;
}

SixByteReal SixByteReal::Abs() const {
  Bytes bytes = bytes_;
  bytes[5] = static_cast<std::uint8_t>(bytes[5] & 0x7FU);
  return FromBytes(bytes);
}

SixByteReal SixByteReal::Negated() const {
  if (IsZero()) return {};
  Bytes bytes = bytes_;
  bytes[5] = static_cast<std::uint8_t>(bytes[5] ^ 0x80U);
  return FromBytes(bytes);
}

std::int32_t SixByteReal::Trunc() const {
  if (IsZero() || Exponent() < Bias) return 0;
  const int shift = Bias + SignificandBits - 1 - Exponent();
  if (shift < 0) throw SixByteRealFault(Overflow);
  const auto magnitude = static_cast<std::int64_t>(Significand() >> static_cast<unsigned>(shift));
  if (magnitude > 0x7FFFFFFF) throw SixByteRealFault(Overflow);
  return static_cast<std::int32_t>(IsNegative() ? -magnitude : magnitude);
}

SixByteReal::Text SixByteReal::Fixed2(int width) const {
  constexpr int DigitCount = 12;
  std::array<char, DigitCount> digits{};
  int kept = 0;  // digits kept after rounding
  int k = 0;     // decimal exponent of the first kept digit
  if (!IsZero()) {
    // Step 1: the decimal exponent estimated from the binary one.
    const int numerator = (Exponent() - 128) * 77 + 5;
    k = numerator >= 0 ? numerator / 256 : -((-numerator + 255) / 256);
    // Step 2: scale into 1..10 with chopped multiplications by exact powers of ten.
    SixByteReal x = Abs();
    if (k < 0) x = x * PowerOfTen(-k);
    if (k > 0) x = x / PowerOfTen(k);
    if (x < FromInteger(1)) {
      x = x * FromInteger(10);
      --k;
    }
    // Step 3: the first twelve decimal digits of its exact value, cut.
    const auto shift = static_cast<unsigned>(Bias + SignificandBits - 1 - x.Exponent());
    std::uint64_t rest = x.Significand();
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    for (auto& digit : digits) {
      digit = static_cast<char>('0' + (rest >> shift));
      rest = (rest & mask) * 10;
    }
    // Step 4: round at the second decimal.
    const int decider = 3 + k;
    if (decider < 0) {
      kept = 0;
    } else if (decider >= DigitCount) {
      kept = DigitCount;
    } else {
      kept = decider;
      if (digits[static_cast<std::size_t>(decider)] >= '5') {
        int i = kept - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
          ++digits[static_cast<std::size_t>(i)];
        } else {
          digits[0] = '1';
          kept = 1;
          ++k;
        }
      }
    }
  }
  // The digit of the place 10^place, or 0 where the kept digits do not reach.
  const auto digitAt = [&](int place) {
    const int index = k - place;
    return index >= 0 && index < kept ? digits[static_cast<std::size_t>(index)] : '0';
  };
  Text text;
  if (IsNegative() && !IsZero()) text.Append('-');
  for (int place = k < 0 ? 0 : k; place >= 0; --place) text.Append(digitAt(place));
  text.Append('.');
  text.Append(digitAt(-1));
  text.Append(digitAt(-2));
  Text aligned;
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) aligned.Append(' ');
  for (char c : text.View()) aligned.Append(c);
  return aligned;
}

}  // namespace vizora
