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
// A fraction of at most this many places times 5^8 stays within 64 bits.
constexpr int NarrowPlaces = 64 - 19;

int BitWidth(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64U);
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

constexpr std::uint64_t HundredMillion = 100'000'000;
static_assert(std::endian::native == std::endian::little, "the digits' lanes are laid out lowest byte first");

// The eight decimal digits of a value below 10^8, leading zeros kept, as eight
// characters in memory order, worked out in the lanes of one 64-bit word: the
// two halves of four digits, then their pairs, then their single digits.
std::uint64_t EightDigits(std::uint32_t value) {
  constexpr std::uint64_t FourDigitLanes = 0x0000'007F'0000'007FULL, TwoDigitLanes = 0x000F'000F'000F'000FULL;
  std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32U);
  const std::uint64_t hundreds = ((halves * 5243) >> 19U) & FourDigitLanes;  // x / 100 for x < 10^4
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16U);
  const std::uint64_t tens = ((pairs * 103) >> 10U) & TwoDigitLanes;  // x / 10 for x < 100
  return (tens | ((pairs - tens * 10) << 8U)) + 0x3030'3030'3030'3030ULL;
}

// Where the text is written.
struct Writer {
  char* at;

  void Put(char c) { *at++ = c; }
  // The count lowest decimal digits of value (count at most 19), leading zeros kept.
  void PutDigits(std::uint64_t value, int count);
};

void Writer::PutDigits(std::uint64_t value, int count) {
  // A head of one to eight digits, then whole blocks of eight, written in
  // their order: each store is of eight characters, and the spare ones past a
  // head fall where its blocks or later digits go, or in unused room.
  const int blocks = (count - 1) / 8;
  std::array<std::uint32_t, (MaxChunkDigits - 1) / 8> block{};
  for (int b = blocks - 1; b >= 0; --b, value /= HundredMillion)
    block[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(value % HundredMillion);
  const int head = count - 8 * blocks;
  const std::uint64_t headDigits = EightDigits(static_cast<std::uint32_t>(value)) >> (8U * static_cast<unsigned>(8 - head));
  std::memcpy(at, &headDigits, 8);
  at += head;
  for (int b = 0; b < blocks; ++b) {
    const std::uint64_t digits = EightDigits(block[static_cast<std::size_t>(b)]);
    std::memcpy(at, &digits, 8);
    at += 8;
  }
}

// The text of value at the writer's place.
void Write(Writer& out, vizora::SixByteReal value) {
  if (value.IsZero()) {
    out.Put('0');
    return;
  }
  if (value.Exponent() < SmallestExponent) throw std::domain_error("a real below 2^-122 has no exact decimal here");
  if (value.IsNegative()) out.Put('-');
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
  while (count != 0) out.Put(digits[--count]);
  if (power >= 0) return;
  // The fraction f / 2^places, m digits at a time: they are 10^m f / 2^places =
  // 5^m f / 2^(places-m), so the remainder keeps its scale, m bits narrower each
  // time. While the fraction is wide, m is as many digits as 5^m f leaves room
  // for in 128 bits; from NarrowPlaces on it is eight at a time in 64 bits.
  int places = -power;
  Wide fraction = places >= vizora::SixByteReal::SignificandBits
                      ? significand
                      : significand & ((Wide{1} << static_cast<unsigned>(places)) - 1);
  if (fraction == 0) return;
  out.Put('.');
  // An odd f over 2^places has exactly places digits, the last a 5.
  const int evenBits = std::countr_zero(static_cast<std::uint64_t>(fraction));
  fraction >>= static_cast<unsigned>(evenBits);
  places -= evenBits;
  while (places > NarrowPlaces) {
    // 7/3 bits a digit is more than log2(5): 5^m f stays below 2^127.
    const int m = std::min({places - NarrowPlaces, MaxChunkDigits, std::max(1, (WideBits - 1 - BitWidth(fraction)) * 3 / 7)});
    fraction *= PowersOfFive[static_cast<std::size_t>(m)];
    places -= m;
    std::uint64_t chunk = 0;
    if (places < WideBits) {
      chunk = static_cast<std::uint64_t>(fraction >> static_cast<unsigned>(places));
      fraction &= (Wide{1} << static_cast<unsigned>(places)) - 1;
    }
    out.PutDigits(chunk, m);
  }
  auto narrow = static_cast<std::uint64_t>(fraction);
  for (; places >= 8; places -= 8) {
    narrow *= PowersOfFive[8];
    const std::uint64_t eight = EightDigits(static_cast<std::uint32_t>(narrow >> static_cast<unsigned>(places - 8)));
    narrow &= (std::uint64_t{1} << static_cast<unsigned>(places - 8)) - 1;
    std::memcpy(out.at, &eight, 8);
    out.at += 8;
  }
  if (places > 0) out.PutDigits(narrow * PowersOfFive[static_cast<std::size_t>(places)], places);
}

}  // namespace

char* WriteExactDecimal(char* to, vizora::SixByteReal value) {
  Writer out{to};
  Write(out, value);
  return out.at;
}

ExactDecimal::ExactDecimal(vizora::SixByteReal value)
    : size_(static_cast<std::size_t>(WriteExactDecimal(chars_.data(), value) - chars_.data())) {}

}  // namespace tools
