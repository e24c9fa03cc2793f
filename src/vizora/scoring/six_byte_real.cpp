#include "vizora/scoring/six_byte_real.h"

#include <algorithm>

namespace vizora {

namespace {

// 10^n by n chopped multiplications by ten: exact up to 10^17, which covers
// every real the program prints.
SixByteReal PowerOfTen(int n) {
  SixByteReal power = SixByteReal::FromInteger(1);
  for (int i = 0; i < n; ++i) power = power * SixByteReal::FromInteger(10);
  return power;
}

constexpr int DigitCount = 12;

// The leading decimal digits of a magnitude, rounded at the second decimal.
struct RoundedDigits {
  std::array<char, DigitCount> digits{};
  int kept = 0;  // digits kept after rounding
  int k = 0;     // decimal exponent of the first digit
};

RoundedDigits Rounded(SixByteReal magnitude) {
  RoundedDigits rounded;
  auto& digits = rounded.digits;
  int& k = rounded.k;
  // The decimal exponent, estimated from the binary one (log10 2 is near 77/256),
  // the quotient's floor.
  const int numerator = (magnitude.Exponent() - 128) * 77 + 5;
  k = numerator >= 0 ? numerator / 256 : -((-numerator + 255) / 256);
  // The rounding digit stands at index 3 + k, and the scaling can only lower k:
  // below index 0 no digit is kept and the value prints as 0.00. (For the
  // smallest reals 10^-k would lie beyond the format.)
  if (3 + k < 0) return rounded;

  // Scaled into 1..10 by one chopped multiplication by 10^-k (a division by
  // 10^k for k above 0), and by ten once more if that leaves it below 1.
  SixByteReal x = magnitude;
  if (k < 0) x = x * PowerOfTen(-k);
  if (k > 0) x = x / PowerOfTen(k);
  if (x < SixByteReal::FromInteger(1)) {
    x = x * SixByteReal::FromInteger(10);
    --k;
  }

  // The first twelve decimal digits of the scaled value's exact value, cut.
  const auto shift = static_cast<unsigned>(SixByteReal::Bias + SixByteReal::SignificandBits - 1 - x.Exponent());
  const std::uint64_t fraction = (std::uint64_t{1} << shift) - 1;
  std::uint64_t rest = x.Significand();
  for (char& digit : digits) {
    digit = static_cast<char>('0' + (rest >> shift));
    rest = (rest & fraction) * 10;
  }

  // Rounded at the second decimal by the digit at index 3 + k, a carry running
  // up through the nines and out of the first digit as a new first digit 1.
  const int decider = 3 + k;
  if (decider < 0) return rounded;
  if (decider >= DigitCount) {
    rounded.kept = DigitCount;
    return rounded;
  }
  rounded.kept = decider;
  if (digits[static_cast<std::size_t>(decider)] < '5') return rounded;
  int i = decider - 1;
  while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
  if (i >= 0) {
    ++digits[static_cast<std::size_t>(i)];
  } else {
    digits[0] = '1';
    rounded.kept = 1;
    ++k;
  }
  return rounded;
}

// The text with spaces before it up to the width, right-aligned as the printing aligns it.
SixByteReal::Text RightAligned(const SixByteReal::Text& text, int width) {
  if (width <= static_cast<int>(text.size())) return text;
  SixByteReal::Text aligned;
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) aligned.Append(' ');
  for (char c : text.View()) aligned.Append(c);
  return aligned;
}

}  // namespace

std::int32_t SixByteReal::Trunc() const {
  if (IsZero() || Exponent() < Bias) return 0;
  const int shift = Bias + SignificandBits - 1 - Exponent();
  if (shift < 0) throw SixByteRealFault(runtime::ErrorFloatingOverflow);
  const auto magnitude = static_cast<std::int64_t>(Significand() >> static_cast<unsigned>(shift));
  if (magnitude > 0x7FFFFFFF) throw SixByteRealFault(runtime::ErrorFloatingOverflow);
  return static_cast<std::int32_t>(IsNegative() ? -magnitude : magnitude);
}

SixByteReal::Text SixByteReal::Fixed2(int width) const {
  const RoundedDigits rounded = IsZero() ? RoundedDigits{} : Rounded(Abs());
  // The digit of the place 10^place, or 0 where the kept digits do not reach.
  const auto digitAt = [&](int place) {
    const int index = rounded.k - place;
    return index >= 0 && index < rounded.kept ? rounded.digits[static_cast<std::size_t>(index)] : '0';
  };
  Text text;
  if (IsNegative()) text.Append('-');
  for (int place = std::max(rounded.k, 0); place >= 0; --place) text.Append(digitAt(place));
  text.Append('.');
  text.Append(digitAt(-1));
  text.Append(digitAt(-2));
  return RightAligned(text, width);
}

}  // namespace vizora
