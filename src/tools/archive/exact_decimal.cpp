#include "tools/archive/exact_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace tools {

namespace {

__extension__ using Wide = unsigned __int128;

constexpr int WideBits = 128;
constexpr int MaxChunkDigits = 19;  // 10^19 < 2^64
constexpr auto PowersOfFive = [] {
  std::array<std::uint64_t, MaxChunkDigits + 1> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();
constexpr int SmallestExponent = 7;

int BitWidth(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64U);
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// "00" to "99".
constexpr auto DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

}  // namespace

void ExactDecimal::PutDigits(std::uint64_t value, int count) {
  char* end = chars_.data() + size_ + count;
  size_ += static_cast<std::size_t>(count);
  for (; count >= 2; count -= 2, value /= 100) {
    end -= 2;
    std::memcpy(end, &DigitPairs[2 * (value % 100)], 2);
  }
  if (count == 1) *--end = static_cast<char>('0' + value % 10);
}

ExactDecimal::ExactDecimal(vizora::SixByteReal value) {
  if (value.IsZero()) {
    Put('0');
    return;
  }
  if (value.Exponent() < SmallestExponent) throw std::domain_error("a real below 2^-122 has no exact decimal here");
  if (value.IsNegative()) Put('-');
  // value = significand * 2^power
  const int power = value.Exponent() - vizora::SixByteReal::Bias - (vizora::SixByteReal::SignificandBits - 1);
  const Wide significand = value.Significand();
  // The integer part: at most 40 + 87 bits.
  Wide whole = power >= 0 ? significand << static_cast<unsigned>(power)
               : -power >= vizora::SixByteReal::SignificandBits ? 0
                                                                : significand >> static_cast<unsigned>(-power);
  char digits[39];
  std::size_t count = 0;
  // Digits from the low end: in 128 bits while the number is beyond 64 bits,
  // then in 64 bits, which divide far faster.
  constexpr std::uint64_t SmallAbove = 10'000'000'000'000'000'000ULL;
  while (whole >= SmallAbove) {
    digits[count++] = static_cast<char>('0' + static_cast<int>(whole % 10));
    whole /= 10;
  }
  auto small = static_cast<std::uint64_t>(whole);
  do {
    digits[count++] = static_cast<char>('0' + small % 10);
    small /= 10;
  } while (small != 0);
  while (count != 0) Put(digits[--count]);
  if (power >= 0) return;
  // The fraction f / 2^places, m digits at a time: they are 10^m f / 2^places =
  // 5^m f / 2^(places-m), so the remainder keeps its scale, m bits narrower each
  // time, and m is as many digits as 5^m f leaves room for in 128 bits.
  int places = -power;
  Wide fraction = places >= vizora::SixByteReal::SignificandBits
                      ? significand
                      : significand & ((Wide{1} << static_cast<unsigned>(places)) - 1);
  if (fraction == 0) return;
  Put('.');
  while (fraction != 0) {
    // 7/3 bits a digit is more than log2(5): 5^m f stays below 2^127.
    const int m = std::min({places, MaxChunkDigits, std::max(1, (WideBits - 1 - BitWidth(fraction)) * 3 / 7)});
    fraction *= PowersOfFive[static_cast<std::size_t>(m)];
    places -= m;
    std::uint64_t chunk = 0;
    if (places < WideBits) {
      chunk = static_cast<std::uint64_t>(fraction >> static_cast<unsigned>(places));
      fraction &= (Wide{1} << static_cast<unsigned>(places)) - 1;
    }
    PutDigits(chunk, m);
  }
  while (chars_[size_ - 1] == '0') --size_;
}

}  // namespace tools
