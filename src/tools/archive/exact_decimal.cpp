#include "tools/archive/exact_decimal.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace tools {

namespace {

__extension__ using Wide = unsigned __int128;

constexpr int WideBits = 128;
constexpr int SmallestExponent = 7;

}  // namespace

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
  do {
    digits[count++] = static_cast<char>('0' + static_cast<int>(whole % 10));
    whole /= 10;
  } while (whole != 0);
  while (count != 0) Put(digits[--count]);
  if (power >= 0) return;
  // The fraction f / 2^places: each digit is 10 f / 2^places = 5 f / 2^(places-1),
  // so the remainder keeps its 2^places scale one bit narrower each time and never
  // needs more than 128 bits.
  int places = -power;
  Wide fraction = places >= vizora::SixByteReal::SignificandBits
                      ? significand
                      : significand & ((Wide{1} << static_cast<unsigned>(places)) - 1);
  if (fraction == 0) return;
  Put('.');
  while (fraction != 0) {
    fraction *= 5;
    --places;
    if (places >= WideBits) {  // the remainder is still below 2^128: a leading zero
      Put('0');
      continue;
    }
    Put(static_cast<char>('0' + static_cast<int>(fraction >> static_cast<unsigned>(places))));
    fraction &= (Wide{1} << static_cast<unsigned>(places)) - 1;
  }
}

}  // namespace tools
