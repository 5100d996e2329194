// The input file's number texts against printf, over every class of double
// and millions of values: the writer relies on their bytes being the same.
#include "output/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

// Failures name the value by its bits, so that it can be replayed.
::testing::AssertionResult same_as_printf(double v) {
  char ours[kFixedRoom];
  const size_t n = format_fixed(v, ours);
  if (n == 0) {
    if (!std::isfinite(v) || std::fabs(v) >= kTwoTo63) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not taken: " << std::hexfloat << v;
  }
  if (!std::isfinite(v) || std::fabs(v) >= kTwoTo63)
    return ::testing::AssertionFailure() << "taken though printf's: " << std::hexfloat << v;
  char theirs[512];
  std::snprintf(theirs, sizeof theirs, "%f", v);
  if (std::string(ours, n) == theirs) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << v << ": " << std::string(ours, n) << " against " << theirs;
}

double from_bits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The random values both texts are held to, each through `same`: any bit
// pattern (mostly huge or tiny magnitudes, NaNs among them), each binary
// exponent of the range alike, and decimal texts as configurations hold
// them, with up to `most_decimals` decimals, read back as doubles.
template <typename Same>
void expect_random_values(std::mt19937_64 &random, int lowest_exponent, int highest_exponent, int most_decimals,
                          Same same) {
  for (int i = 0; i < 1000000; ++i) ASSERT_TRUE(same(from_bits(random())));
  std::uniform_int_distribution<int> exponent(lowest_exponent, highest_exponent);
  std::uniform_real_distribution<double> unit(1.0, 2.0);
  for (int i = 0; i < 2000000; ++i) {
    const double v = std::ldexp(unit(random), exponent(random));
    ASSERT_TRUE(same(i % 2 ? v : -v));
  }
  std::uniform_int_distribution<long long> digits(-99999999999LL, 99999999999LL);
  std::uniform_int_distribution<int> scale(0, most_decimals);
  for (int i = 0; i < 1000000; ++i) ASSERT_TRUE(same(digits(random) / std::pow(10.0, scale(random))));
}

TEST(FixedText, EveryClassOfDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double v : {0.0, -0.0, inf, -inf, nan, -nan, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN,
                   std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                   kTwoTo63, -kTwoTo63, std::nextafter(kTwoTo63, 0.0), -std::nextafter(kTwoTo63, 0.0),
                   1e-7, -1e-7, 5e-7, -5e-7, 4.9999999999999998e-7, 1.0, -1.0, 0.1, 0.01, 1.37, 299792458000.0,
                   -999.0, 1e16, 123456789012345678.0, 0.0078125, 0.0234375, 2.5e-6, 9.5e-6})
    EXPECT_TRUE(same_as_printf(v));
  // About 2^64 / 10^6, where the scaled value outgrows 64 bits.
  double v = std::nextafter(std::ldexp(1.0, 64) / 1e6, 0.0);
  for (int k = 0; k < 6; ++k, v = std::nextafter(v, INFINITY)) EXPECT_TRUE(same_as_printf(v) && same_as_printf(-v));
}

// Values whose scaled fraction is exactly one half, or next to it: the
// rounding rule shows only there.
TEST(FixedText, HalfwayCasesAndTheirNeighbours) {
  for (int denominator_bits = 1; denominator_bits <= 40; ++denominator_bits) {
    const double unit = std::ldexp(1.0, -denominator_bits);
    for (int k = 1; k < 4000; ++k) {
      const double v = k * unit;
      for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, 1.0), -v, v + 1048576.0})
        ASSERT_TRUE(same_as_printf(w));
    }
  }
  for (long long micro = 0; micro < 2000000; micro += 7) {
    const double half = (static_cast<double>(micro) + 0.5) / 1e6;
    for (double w : {half, std::nextafter(half, 0.0), std::nextafter(half, 1.0), -half})
      ASSERT_TRUE(same_as_printf(w));
  }
}

TEST(FixedText, MillionsOfRandomValues) {
  std::mt19937_64 random(20261225);
  // Binary exponents from 2^-80 to 2^64.
  expect_random_values(random, -80, 64, 12, same_as_printf);
}

::testing::AssertionResult exponent_as_printf(double v) {
  char ours[kExponentRoom];
  const size_t n = format_exponent(v, ours);
  const double magnitude = std::fabs(v);
  const bool taken = std::isfinite(v) && (v == 0 || (magnitude >= 1e-15 && magnitude < 1e30));
  if (n == 0) {
    if (!taken) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not taken: " << std::hexfloat << v;
  }
  if (!taken) return ::testing::AssertionFailure() << "taken though printf's: " << std::hexfloat << v;
  char theirs[64];
  std::snprintf(theirs, sizeof theirs, "%e", v);
  if (std::string(ours, n) == theirs) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << v << ": " << std::string(ours, n) << " against " << theirs;
}

// The exponent's first guess comes from the binary exponent alone and may
// be one high: at each power of two in the range taken, and on either side
// of it, where the guess changes, the text is still printf's.
TEST(ExponentText, AtThePowersOfTwo) {
  for (int power = -50; power <= 99; ++power) {
    const double at = std::ldexp(1.0, power);
    for (double v : {std::nextafter(at, 0.0), at, std::nextafter(at, INFINITY)}) {
      if (v >= 1e-15 && v < 1e30) {
        ASSERT_TRUE(exponent_as_printf(v) && exponent_as_printf(-v));
      }
    }
  }
}

TEST(ExponentText, EveryClassOfDoubleAndTheEdgesOfThePowers) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), DBL_MAX, DBL_MIN, 1e-15, 1e30,
                   std::nextafter(1e-15, 0.0), std::nextafter(1e30, 0.0), 1e-10, 1.0, -1.0, 9.9999995, 9.9999995e20,
                   0.1, 123456789.0, 5e-7, 2.5, 12.5, 1.0000005})
    EXPECT_TRUE(exponent_as_printf(v));
  for (int p = -16; p <= 31; ++p) {
    const double ten = std::pow(10.0, p);
    for (double v : {ten, std::nextafter(ten, 0.0), std::nextafter(ten, inf), 9.9999995 * ten, 9.9999994 * ten,
                     9.9999996 * ten, 1.0000005 * ten, 1.0000015 * ten})
      ASSERT_TRUE(exponent_as_printf(v) && exponent_as_printf(-v));
  }
}

// Ties of the seventh digit are dyadic values with few bits: k / 2^j.
TEST(ExponentText, HalfwayCasesAndMillionsOfRandomValues) {
  for (int denominator_bits = -40; denominator_bits <= 40; ++denominator_bits)
    for (int k = 1; k < 3000; ++k)
      for (double factor : {1.0, 1000001.0}) {
        const double v = std::ldexp(k * factor, -denominator_bits);
        for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) ASSERT_TRUE(exponent_as_printf(w));
      }
  // Eight significant digits ending in 5, times powers of ten that keep them exact.
  for (long long n = 10000005; n < 100000000; n += 999990)
    for (double ten = 1; ten <= 1e7; ten *= 10) ASSERT_TRUE(exponent_as_printf(static_cast<double>(n) * ten));
  std::mt19937_64 random(1225);
  expect_random_values(random, -55, 105, 25, exponent_as_printf);
}

TEST(IntegerText, SameAsPrintf) {
  std::mt19937_64 random(7);
  auto check = [](long long v) {
    char ours[kIntegerRoom];
    char theirs[32];
    std::snprintf(theirs, sizeof theirs, "%lld", v);
    return std::string(ours, format_integer(v, ours)) == theirs;
  };
  for (long long v : {0LL, 1LL, -1LL, 9LL, 10LL, -10LL, LLONG_MAX, LLONG_MIN, static_cast<long long>(INT_MIN),
                      static_cast<long long>(INT_MAX) + 1})
    EXPECT_TRUE(check(v)) << v;
  for (int i = 0; i < 100000; ++i) {
    const long long v = static_cast<long long>(random() >> (random() % 64));
    ASSERT_TRUE(check(v) && check(-v)) << v;
  }
}

}  // namespace
