#include "results/two_decimals.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace results {

namespace {

using vizora::SixByteReal;

// The magnitude in whole thousandths, cut, where that is plainly what the
// printing's own scaling gives. From 2^-20 up to 2^26 the printing keeps every
// digit down to the thousandths, and its chopped scaling lowers the value by
// less than 2^-37 of it; so its thousandths, cut, are the exact ones unless the
// exact value lies at or just above a whole thousandth. Below 2^-20 there are
// none.
std::optional<std::uint64_t> ExactThousandths(SixByteReal value) {
  constexpr int Lowest = SixByteReal::Bias - 20;
  constexpr int Highest = SixByteReal::Bias + 26;
  if (value.IsZero() || value.Exponent() > Highest) return std::nullopt;
  if (value.Exponent() < Lowest) return 0;
  const auto shift = static_cast<unsigned>(SixByteReal::Bias + SixByteReal::SignificandBits - 1 - value.Exponent());
  const std::uint64_t scaled = value.Significand() * 1000;  // under 2^50: thousandths with shift binary places
  const std::uint64_t below = scaled & ((std::uint64_t{1} << shift) - 1);
  if (below <= (scaled >> 37U) + 1) return std::nullopt;
  return scaled >> shift;
}

// The text of a value from its thousandths, rounded at the second decimal as
// the printing rounds, up from a 5 in the third; written from the last digit back.
SixByteReal::Text FromThousandths(std::uint64_t thousandths, bool negative) {
  std::uint64_t rest = (thousandths + 5) / 10;
  std::array<char, 24> chars{};
  char* first = chars.data() + chars.size();
  for (int place = 0; place < 2; ++place, rest /= 10) *--first = static_cast<char>('0' + rest % 10);
  *--first = '.';
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) *--first = '-';
  return std::string_view(first, static_cast<std::size_t>(chars.data() + chars.size() - first));
}

}  // namespace

SixByteReal::Text TwoDecimals(SixByteReal value) {
  if (const std::optional<std::uint64_t> thousandths = ExactThousandths(value))
    return FromThousandths(*thousandths, value.IsNegative());
  return value.Fixed2(0);
}

}  // namespace results
