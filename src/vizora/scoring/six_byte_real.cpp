#include "vizora/scoring/six_byte_real.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vizora {

namespace {

// 10^0 to 10^30, exact up to 10^17, which is all the printing needs.
constexpr auto PowersOfTen = [] {
  std::array<SixByteReal, 31> table{};
  table[0] = SixByteReal::FromInteger(1);
  for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * SixByteReal::FromInteger(10);
  return table;
}();

SixByteReal PowerOfTen(int n) { return PowersOfTen[static_cast<std::size_t>(std::min(n, 30))]; }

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

std::optional<std::uint64_t> SixByteReal::ExactThousandths() const {
  // From 2^-20 up to 2^26 the general printing keeps every digit down to the
  // thousandths, and its chopped scaling lowers the value by less than 2^-37 of
  // it; so its thousandths, cut, are the exact ones unless the exact value lies
  // at or just above a whole thousandth. Below 2^-20 there are none, even where
  // the scaling could not reach the value's first digit.
  constexpr int Lowest = Bias - 20;
  constexpr int Highest = Bias + 26;
  if (IsZero() || Exponent() > Highest) return std::nullopt;
  if (Exponent() < Lowest) return 0;
  const auto shift = static_cast<unsigned>(Bias + SignificandBits - 1 - Exponent());
  const std::uint64_t scaled = Significand() * 1000;  // under 2^50: thousandths with shift binary places
  const std::uint64_t below = scaled & ((std::uint64_t{1} << shift) - 1);
  if (below <= (scaled >> 37U) + 1) return std::nullopt;
  return scaled >> shift;
}

SixByteReal::Text SixByteReal::FromThousandths(std::uint64_t thousandths, int width) const {
  // Rounded at the second decimal as the general printing rounds: up from a 5
  // in the third. Written from the last digit back.
  std::uint64_t rest = (thousandths + 5) / 10;
  std::array<char, 24> chars{};
  char* first = chars.data() + chars.size();
  for (int place = 0; place < 2; ++place, rest /= 10) *--first = static_cast<char>('0' + rest % 10);
  *--first = '.';
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (IsNegative()) *--first = '-';
  return RightAligned(Text(std::string_view(first, static_cast<std::size_t>(chars.data() + chars.size() - first))), width);
}

SixByteReal::Text SixByteReal::Fixed2(int width) const {
  if (const std::optional<std::uint64_t> thousandths = ExactThousandths()) return FromThousandths(*thousandths, width);
  constexpr int DigitCount = 12;
  std::array<char, DigitCount> digits{};
  int kept = 0;  // digits kept after rounding
  int k = 0;     // decimal exponent of the first kept digit
  if (!IsZero()) {
    // The decimal exponent, estimated from the binary one (log10 2 is near 77/256).
    const int numerator = (Exponent() - 128) * 77 + 5;
    k = numerator >= 0 ? numerator / 256 : -((-numerator + 255) / 256);
    // Scaled into 1..10 by chopped multiplications and divisions by exact powers of ten.
    SixByteReal x = Abs();
    if (k < 0) x = x * PowerOfTen(-k);
    if (k > 0) x = x / PowerOfTen(k);
    if (x < FromInteger(1)) {
      x = x * FromInteger(10);
      --k;
    }
    // The first twelve decimal digits of the scaled value, cut, not rounded; only
    // those up to the rounding digit are ever looked at.
    const int decider = 3 + k;
    const auto shift = static_cast<unsigned>(Bias + SignificandBits - 1 - x.Exponent());
    std::uint64_t rest = x.Significand();
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    for (int i = 0; i < std::min(decider + 1, DigitCount); ++i) {
      digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + (rest >> shift));
      rest = (rest & mask) * 10;
    }
    // Rounded at the second decimal, a carry running up through the nines.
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
  return RightAligned(text, width);
}

}  // namespace vizora
