/*
 * Pins the arithmetic and printing of SixByteReal bit by bit, since the scores depend on where its
 * results are chopped. Hand-worked cases cover encodings, rounding, comparison and faults, and a
 * digest over a large generated set guards the printed text. Random operands are then compared
 * with a separate model, which computes in 128-bit integers and chops only at the end, apart from
 * a special rule for subtraction. The generators use fixed seeds, so each run meets the same
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "vizora/scoring/six_byte_real.h"
#include "vizora/scoring/test_key.h"

namespace {

using vizora::SixByteReal;

// The cast to 16 bits limits arguments to -32768 through 32767.
SixByteReal R(int v) { return SixByteReal::FromInteger(static_cast<std::int16_t>(v)); }

long double Value(SixByteReal r) {
  if (r.IsZero()) return 0;
  // The significand has 40 bits with its top bit set, hence the offset of 168. For 1 the exponent
  // byte is 0x81, or 129, and 2^39 * 2^(129 - 168) = 1.
  const long double magnitude = std::ldexp(static_cast<long double>(r.Significand()), r.Exponent() - 168);
  return r.IsNegative() ? -magnitude : magnitude;
}

std::string Text(SixByteReal r, int width = 0) { return std::string(r.Fixed2(width).View()); }

TEST(SixByteReal, TheNormEncodingsReadBackAsTheirStoredValues) {
  const long double stored[] = {0.439999999999600L, 0.529999999999745L, 0.509999999999309L,
                                0.459999999999582L, 0.519999999999527L, 0.429999999999836L,
                                0.449999999999818L, 0.449999999999818L, 0.469999999999800L};
  // The last place of a value between 0.25 and 0.5 is 2^-41, about 4.5e-13, so this tolerance
  // admits only one encoding.
  for (int f = 1; f <= 9; ++f) EXPECT_LT(std::fabs(Value(vizora::FactorNorms[f]) - stored[f - 1]), 6e-16L) << f;
  EXPECT_EQ(vizora::FactorNorms[7], vizora::FactorNorms[8]);
}

TEST(SixByteReal, IntegersAreExact) {
  EXPECT_EQ(R(1).ToBytes(), (SixByteReal::Bytes{0x81, 0, 0, 0, 0, 0}));
  EXPECT_EQ(R(-2).ToBytes(), (SixByteReal::Bytes{0x82, 0, 0, 0, 0, 0x80}));
  // The exponent comes first, then the significand from its low byte up, with the sign in place of
  // the leading one. 380 is 1.484375 * 2^8, so the exponent is 129 + 8 = 0x89 and the top byte
  // 0.484375 * 128 = 0x3E.
  EXPECT_EQ(R(380).ToBytes(), (SixByteReal::Bytes{0x89, 0, 0, 0, 0, 0x3E}));
  EXPECT_EQ(Value(R(-32768)), -32768.0L);
  EXPECT_TRUE(R(0).IsZero());
}

TEST(SixByteReal, DivisionChops) {
  const SixByteReal fifth = R(1) / R(5);
  EXPECT_LT(Value(fifth), 0.2L);
  // The bits of 0.2 repeat without end; rounding to nearest would make the low byte 0xCD.
  EXPECT_EQ(fifth.ToBytes(), (SixByteReal::Bytes{0x7E, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C}));
  EXPECT_EQ((R(50) / R(50)).ToBytes(), R(1).ToBytes());
  EXPECT_EQ(Value(R(22) / R(50)), Value(vizora::FactorNorms[1]));  // the one ratio equal to its norm
  EXPECT_TRUE((R(0) / R(7)).IsZero());
}

TEST(SixByteReal, PrintsTwoDecimalsAsThePcDid) {
  const SixByteReal point3 = R(3) / R(10);
  EXPECT_TRUE((point3 + point3.Negated()).IsZero());
  EXPECT_EQ(Text(point3 - point3), "0.00");
  EXPECT_EQ(Text(R(1) / R(3) - R(1) / R(3) * R(1)), "0.00");
  const SixByteReal tiny = R(1) / R(10000) - R(1) / R(5000);  // just below zero
  // The sign survives even when all printed digits are zero.
  EXPECT_EQ(Text(tiny), "-0.00");
  // 9/40 is 0.225, but chopping holds it just below half way, so it prints down. 25/40 is exactly
  // 0.625 in binary and prints up.
  EXPECT_EQ(Text(R(9) / R(40), 7), "   0.22");
  EXPECT_EQ(Text(R(25) / R(40), 7), "   0.63");
  EXPECT_EQ(Text(R(3) / R(5)), "0.60");
  EXPECT_EQ(Text(R(-3) / R(5), 7), "  -0.60");
  EXPECT_EQ(Text(R(1)), "1.00");
  EXPECT_EQ(Text(R(1) - R(1) / R(1000)), "1.00");  // 0.999 carries out of the first digit
  EXPECT_EQ(Text(R(1) / R(200)), "0.00");          // 0.005 is held just below the half-way point
  EXPECT_EQ(Text(R(1) / R(128)), "0.01");          // 0.0078125, decided by the first digit
  EXPECT_EQ(Text(R(1) / R(300)), "0.00");
  // The width is a minimum: longer text is kept whole.
  EXPECT_EQ(Text(R(12345) / R(100), 3), "123.45");
  EXPECT_EQ(Text(R(0), 7), "   0.00");
  // The smallest reals, far below what scaling by powers of ten can lift.
  EXPECT_EQ(Text(SixByteReal::FromBytes({0x01, 0, 0, 0, 0, 0})), "0.00");
  EXPECT_EQ(Text(SixByteReal::FromBytes({0x01, 0, 0, 0, 0, 0x80}), 7), "  -0.00");
}

// Reals of every exponent the printing meets: random significands, significands
// with only a few leading bits (exact binary fractions such as 8.125, which the
// chopped scaling can push below a half), and neighbours of whole thousandths.
std::vector<SixByteReal> PrintingCases() {
  // The standard fixes this engine's output for a given seed. The digest below depends on the
  // seed, the number of cases and their order.
  std::mt19937_64 random(11);
  std::vector<SixByteReal> reals;
  const auto add = [&](int exponent, std::uint64_t significand, bool negative) {
    SixByteReal::Bytes bytes{static_cast<std::uint8_t>(exponent)};
    for (std::size_t i = 1; i <= 5; ++i) bytes[i] = static_cast<std::uint8_t>(significand >> (8U * (i - 1)));
    // The top bit of the significand is implied, so its place is free for the sign.
    bytes[5] = static_cast<std::uint8_t>((bytes[5] & 0x7FU) | (negative ? 0x80U : 0U));
    reals.push_back(SixByteReal::FromBytes(bytes));
  };
  for (int exponent = 30; exponent <= 200; ++exponent) {
    for (int i = 0; i < 400; ++i) {
      const std::uint64_t r = random();
      const unsigned keptBits = 1 + static_cast<unsigned>(r % 40);
      const std::uint64_t fewBits = (r >> 8U) & ~((std::uint64_t{1} << (40 - keptBits)) - 1);
      add(exponent, r >> 24U, (r & 1U) != 0);
      add(exponent, fewBits >> 24U, (r & 2U) != 0);
    }
  }
  for (int thousandths = -200000; thousandths <= 200000; thousandths += 7) {
    // Quotient and remainder both take the sign of thousandths, so the parts add up: -1999 becomes
    // -1 and -999/1000.
    const SixByteReal near = SixByteReal::FromInteger(static_cast<std::int16_t>(thousandths / 1000)) +
                             SixByteReal::FromInteger(static_cast<std::int16_t>(thousandths % 1000)) / R(1000);
    const auto bytes = near.ToBytes();
    if (near.IsZero()) continue;
    // Negative steps wrap as unsigned numbers, so the addition subtracts. The exponent byte is
    // kept, so a step past either end of the significand's range wraps to the other end of the
    // same exponent.
    for (int step = -3; step <= 3; ++step)
      add(bytes[0], (near.Significand() + static_cast<std::uint64_t>(step)) & ((std::uint64_t{1} << 40) - 1),
          near.IsNegative());
  }
  return reals;
}

TEST(SixByteReal, PrintsEveryKindOfValueAsBefore) {
  // FNV-1a of every text, in widths 0 and 7, taken from the digit-by-digit printing
  // of the scaled value before the printing had its shortcut.
  std::uint64_t digest = 14695981039346656037ULL;
  const auto hash = [&](std::string_view text) {
    for (char c : text) digest = (digest ^ static_cast<std::uint8_t>(c)) * 1099511628211ULL;
    // A byte that does not occur in the texts ends each one, so moving a character between
    // neighbours changes the digest.
    digest = (digest ^ 0xFFU) * 1099511628211ULL;
  };
  for (SixByteReal r : PrintingCases()) {
    hash(r.Fixed2(0).View());
    hash(r.Fixed2(7).View());
  }
  EXPECT_EQ(digest, 14075109595512578871ULL);
}

TEST(SixByteReal, TruncatesTowardZeroAndCompares) {
  // All significand bits are set, giving 2 - 2^-39, the largest value below 2.
  const SixByteReal almostTwo = SixByteReal::FromBytes({0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_EQ(almostTwo.Trunc(), 1);
  // Rounding down would give -2 here.
  EXPECT_EQ((R(-3) / R(2)).Trunc(), -1);
  EXPECT_EQ(R(20).Trunc(), 20);
  EXPECT_EQ((R(1) / R(3)).Trunc(), 0);
  EXPECT_LT(R(-3), R(-2));
  EXPECT_LT(R(-1), R(0));
  EXPECT_GT(R(1) / R(3), R(1) / R(4));
  EXPECT_EQ(R(-5).Abs(), R(5));
}

TEST(SixByteReal, FaultsCarryTheirRunTimeErrors) {
  try {
    static_cast<void>(R(1) / R(0));
    // Reached only if the division returns instead of throwing.
    ADD_FAILURE();
  } catch (const vizora::SixByteRealFault& fault) {
    EXPECT_EQ(fault.RuntimeError(), 200);
  }
  // This is 2^126; its square, 2^252, is beyond what one exponent byte can hold.
  const SixByteReal huge = SixByteReal::FromBytes({0xFF, 0, 0, 0, 0, 0});
  try {
    static_cast<void>(huge * huge);
    ADD_FAILURE();
  } catch (const vizora::SixByteRealFault& fault) {
    EXPECT_EQ(fault.RuntimeError(), 205);
  }
  // The square of 2^-127 is too small for the format and becomes zero, without a fault.
  const SixByteReal minute = SixByteReal::FromBytes({0x02, 0, 0, 0, 0, 0});
  EXPECT_TRUE((minute * minute).IsZero());
}

// An independent model: exact integer arithmetic on value = m * 2^e, chopped to a
// 40-bit significand as the format demands.
__extension__ using Int128 = __int128;

struct Exact {
  bool negative;
  Int128 m;  // magnitude, 0 for zero
  int e;
};

Exact FromReal(SixByteReal r) {
  if (r.IsZero()) return {false, 0, 0};
  return {r.IsNegative(), static_cast<Int128>(r.Significand()), r.Exponent() - 168};
}

// Shifts the magnitude into 2^39 up to 2^40 - 1, adjusting e to match. Bits shifted out on the
// right are lost, which chops toward zero for either sign. The resulting exponent, x.e + 168, must
// fit in a byte, as it does for the operands used below.
SixByteReal Chop(Exact x) {
  if (x.m == 0) return {};
  const Int128 top = static_cast<Int128>(1) << 40;
  while (x.m >= top) {
    x.m >>= 1;
    ++x.e;
  }
  while (x.m < top / 2) {
    x.m <<= 1;
    --x.e;
  }
  const auto significand = static_cast<std::uint64_t>(x.m);
  SixByteReal::Bytes bytes{static_cast<std::uint8_t>(x.e + 168)};
  for (int i = 1; i <= 5; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(significand >> (8 * (i - 1)));
  bytes[5] = static_cast<std::uint8_t>((bytes[5] & 0x7F) | (x.negative ? 0x80 : 0));
  return SixByteReal::FromBytes(bytes);
}

SixByteReal ModelAdd(SixByteReal a, SixByteReal b) {
  Exact x = FromReal(a), y = FromReal(b);
  if (y.m == 0) return a;
  if (x.m == 0) return b;
  if (x.e < y.e) std::swap(x, y);
  const int d = x.e - y.e;
  // The smaller operand now lies wholly below the larger one's last place and cannot change the
  // result.
  if (d >= 40) return a.Exponent() >= b.Exponent() ? a : b;
  const Int128 ulp = static_cast<Int128>(1) << d;  // the larger operand's last place, in y's units
  const Int128 xs = x.m << d;
  if (x.negative == y.negative) return Chop({x.negative, xs + y.m, y.e});
  // Only equal exponents can make y the larger magnitude: with d of 1 or more, xs is at least 2^40
  // and y.m is below that.
  Int128 difference = xs > y.m ? xs - y.m : y.m - xs;
  const bool negative = xs > y.m ? x.negative : y.negative;
  if (difference == 0) return {};
  // This equals dropping the bits of y below that place before subtracting. With d = 1, x.m = 2^39
  // and y.m = 2^39 + 1, the difference 2^39 - 1 becomes 2^39.
  difference = (difference + ulp - 1) / ulp * ulp;  // rounded up to a whole last place
  return Chop({negative, difference, y.e});
}

// Any five bytes form a valid significand and sign because the leading one is implied; only the
// exponent needs choosing.
SixByteReal RandomReal(std::mt19937_64& random, int exponent) {
  SixByteReal::Bytes bytes{static_cast<std::uint8_t>(exponent)};
  for (int i = 1; i <= 5; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(random());
  return SixByteReal::FromBytes(bytes);
}

TEST(SixByteReal, AgreesWithTheExactModelOnRandomOperands) {
  std::mt19937_64 random(1984);
  // Runs past 40 to cover both sides of the point where the smaller operand stops counting.
  for (int difference = 0; difference <= 41; ++difference) {
    for (int trial = 0; trial < 400; ++trial) {
      const SixByteReal a = RandomReal(random, 150);
      const SixByteReal b = RandomReal(random, 150 - difference);
      ASSERT_EQ((a + b).ToBytes(), ModelAdd(a, b).ToBytes()) << "difference " << difference;
      ASSERT_EQ((b + a).ToBytes(), ModelAdd(b, a).ToBytes()) << "difference " << difference;
      ASSERT_EQ((a - b).ToBytes(), ModelAdd(a, b.Negated()).ToBytes()) << "difference " << difference;
    }
  }
  for (int trial = 0; trial < 20000; ++trial) {
    const SixByteReal a = RandomReal(random, 100 + static_cast<int>(random() % 60));
    const SixByteReal b = RandomReal(random, 100 + static_cast<int>(random() % 60));
    const Exact x = FromReal(a), y = FromReal(b);
    ASSERT_EQ((a * b).ToBytes(), Chop({x.negative != y.negative, x.m * y.m, x.e + y.e}).ToBytes());
    // Shifting by 82 keeps the dividend below 2^122, inside the 128-bit type, and the quotient
    // above 2^80. The integer division thus loses only bits that Chop would drop anyway.
    ASSERT_EQ((a / b).ToBytes(), Chop({x.negative != y.negative, (x.m << 82) / y.m, x.e - y.e - 82}).ToBytes());
    // Both values convert exactly, so the floating-point comparison is a fair reference for the
    // order.
    ASSERT_EQ(a < b, Value(a) < Value(b));
  }
}

}  // namespace
