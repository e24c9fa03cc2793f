#include "results/exact_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace results {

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
// Blocks of eight digits that a narrow fraction takes, rounded up to pairs.
constexpr std::size_t NarrowBlocks = 2 * ((NarrowPlaces + 15) / 16);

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

// Two blocks of digits are stored at once, and of a fraction's last two at
// least one digit is kept: the rest falls in the spare room past the text.
constexpr std::size_t PairOfBlocks = 16;
static_assert(PairOfBlocks - 1 <= ExactDecimalSpareRoom);

// The digits of two values below 10^8, as PairOfBlocks characters in memory order.
void SixteenDigits(char* to, std::uint32_t first, std::uint32_t second) {
#if defined(__SSE2__)
  // In the lanes of one vector: each value split into its halves of four
  // digits, each half into its pairs, each pair into its digits.
  const __m128i values = _mm_set_epi64x(second, first);
  const __m128i halvesHigh =
      _mm_srli_epi64(_mm_mul_epu32(values, _mm_set1_epi32(std::bit_cast<int>(0xD1B7'1759U))), 45);  // x / 10^4
  const __m128i halvesLow = _mm_sub_epi32(values, _mm_mul_epu32(halvesHigh, _mm_set1_epi32(10000)));
  const __m128i halves = _mm_or_si128(halvesHigh, _mm_slli_epi64(halvesLow, 32));
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(halves, _mm_set1_epi16(5243)), 3);  // x / 100 for x < 10^4
  const __m128i pairs =
      _mm_or_si128(hundreds, _mm_slli_epi32(_mm_sub_epi16(halves, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100))), 16));
  const __m128i tens = _mm_srli_epi16(_mm_mullo_epi16(pairs, _mm_set1_epi16(103)), 10);  // x / 10 for x < 100
  const __m128i digits =
      _mm_or_si128(tens, _mm_slli_epi16(_mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10))), 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_add_epi8(digits, _mm_set1_epi8('0')));
#else
  const std::uint64_t high = EightDigits(first), low = EightDigits(second);
  std::memcpy(to, &high, 8);
  std::memcpy(to + 8, &low, 8);
#endif
}

// The count lowest decimal digits of value (count at most 19), leading zeros
// kept; where they end.
char* PutDigits(char* at, std::uint64_t value, int count) {
  // A head of one to eight digits, then whole blocks of eight, written in
  // their order: each store is of eight characters, and the spare ones past a
  // head fall where its blocks or later digits go, or in unused room.
  const int blocks = (count - 1) / 8;
  std::array<std::uint32_t, (MaxChunkDigits - 1) / 8> block{};
  for (int b = blocks - 1; b >= 0; --b, value /= HundredMillion)
    block[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(value % HundredMillion);
  const int head = count - 8 * blocks;
  const std::uint64_t headDigits =
      EightDigits(static_cast<std::uint32_t>(value)) >> (8U * static_cast<unsigned>(8 - head));
  std::memcpy(at, &headDigits, 8);
  at += head;
  for (int b = 0; b < blocks; ++b) {
    const std::uint64_t digits = EightDigits(block[static_cast<std::size_t>(b)]);
    std::memcpy(at, &digits, 8);
    at += 8;
  }
  return at;
}

// The digits of a whole number; where they end.
char* PutWhole(char* at, Wide whole) {
  if (whole < 10) {
    *at = static_cast<char>('0' + static_cast<int>(whole));
    return at + 1;
  }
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
  while (count != 0) *at++ = digits[--count];
  return at;
}

// The digits of the fraction f / 2^places, f odd and below 2^places: exactly
// places digits, the last a 5; where they end.
char* PutFraction(char* at, Wide fraction, int places) {
  // m digits at a time: they are 10^m f / 2^places = 5^m f / 2^(places-m), so
  // the remainder keeps its scale, m bits narrower each time. While the
  // fraction is wide, m is as many digits as 5^m f leaves room for in 128 bits.
  while (places > NarrowPlaces) {
    // 7/3 bits a digit is more than log2(5): 5^m f stays below 2^127.
    const int m =
        std::min({places - NarrowPlaces, MaxChunkDigits, std::max(1, (WideBits - 1 - BitWidth(fraction)) * 3 / 7)});
    fraction *= PowersOfFive[static_cast<std::size_t>(m)];
    places -= m;
    std::uint64_t chunk = 0;
    if (places < WideBits) {
      chunk = static_cast<std::uint64_t>(fraction >> static_cast<unsigned>(places));
      fraction &= (Wide{1} << static_cast<unsigned>(places)) - 1;
    }
    at = PutDigits(at, chunk, m);
  }
  // From NarrowPlaces on, in 64 bits: whole blocks of eight digits, then the
  // last few digits at the front of a block of their own (their value times
  // 5^rest 10^(8-rest), which is 5^8 2^(8-rest)), all worked out first and
  // turned into characters two blocks at a time.
  auto narrow = static_cast<std::uint64_t>(fraction);
  std::array<std::uint32_t, NarrowBlocks> blocks{};
  const int wholeBlocks = places / 8, rest = places % 8;
  for (int b = 0, left = places; b < wholeBlocks; ++b) {
    left -= 8;
    narrow *= PowersOfFive[8];
    blocks[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(narrow >> static_cast<unsigned>(left));
    narrow &= (std::uint64_t{1} << static_cast<unsigned>(left)) - 1;
  }
  blocks[static_cast<std::size_t>(wholeBlocks)] =
      static_cast<std::uint32_t>((narrow * PowersOfFive[8]) << static_cast<unsigned>(8 - rest));
  for (int b = 0; b < wholeBlocks + (rest != 0 ? 1 : 0); b += 2)
    SixteenDigits(at + 8 * b, blocks[static_cast<std::size_t>(b)], blocks[static_cast<std::size_t>(b) + 1]);
  return at + places;
}

// The text of value at the place given; where it ends.
char* Write(char* at, vizora::SixByteReal value) {
  if (value.IsZero()) {
    *at = '0';
    return at + 1;
  }
  if (value.Exponent() < SmallestExponent) throw std::domain_error("a real below 2^-122 has no exact decimal here");
  if (value.IsNegative()) *at++ = '-';
  // value = significand * 2^power
  const int power = value.Exponent() - vizora::SixByteReal::Bias - (vizora::SixByteReal::SignificandBits - 1);
  const std::uint64_t significand = value.Significand();
  // The integer part: at most 40 + 87 bits.
  if (power >= 0) return PutWhole(at, Wide{significand} << static_cast<unsigned>(power));
  const int places = -power;
  const bool allFraction = places >= vizora::SixByteReal::SignificandBits;
  at = PutWhole(at, allFraction ? 0 : significand >> static_cast<unsigned>(places));
  const std::uint64_t fraction =
      allFraction ? significand : significand & ((std::uint64_t{1} << static_cast<unsigned>(places)) - 1);
  if (fraction == 0) return at;
  *at++ = '.';
  // An odd f over 2^places has exactly places digits, the last a 5.
  const int evenBits = std::countr_zero(fraction);
  return PutFraction(at, fraction >> static_cast<unsigned>(evenBits), places - evenBits);
}

}  // namespace

std::size_t WriteExactDecimal(PaddedPlace<ExactDecimalSpareRoom> to, vizora::SixByteReal value) {
  return static_cast<std::size_t>(Write(to.Chars(), value) - to.Chars());
}

}  // namespace results
