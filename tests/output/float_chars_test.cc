// The printf-based double texts against the standard library's
// std::to_chars, which they stand in for where it is missing: the picture's
// numbers and the checker's messages must come out the same byte for byte.
#include "output/float_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

double from_bits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::string text(std::to_chars_result r, char *first) {
  if (r.ec != std::errc()) return "<too large>";
  return std::string(first, r.ptr);
}

// Failures name the value by its bits, so that it can be replayed.
::testing::AssertionResult all_forms_alike(double v) {
  char ours[400], theirs[400];
  const auto show = [&](const char *form, const std::string &a, const std::string &b) {
    return ::testing::AssertionFailure() << form << " of " << std::hexfloat << v << ": " << a << " against " << b;
  };
  {
    const std::string a = text(float_chars::shortest_by_printf(ours, ours + sizeof ours, v), ours);
    const std::string b = text(std::to_chars(theirs, theirs + sizeof theirs, v), theirs);
    if (a != b) return show("shortest", a, b);
  }
  for (int decimals : {0, 1, 3, 6}) {
    const std::string a = text(float_chars::fixed_by_printf(ours, ours + sizeof ours, v, decimals), ours);
    const std::string b =
        text(std::to_chars(theirs, theirs + sizeof theirs, v, std::chars_format::fixed, decimals), theirs);
    if (a != b) return show("fixed", a, b);
  }
  for (int digits : {1, 6, 17}) {
    const std::string a = text(float_chars::general_by_printf(ours, ours + sizeof ours, v, digits), ours);
    const std::string b =
        text(std::to_chars(theirs, theirs + sizeof theirs, v, std::chars_format::general, digits), theirs);
    if (a != b) return show("general", a, b);
  }
  return ::testing::AssertionSuccess();
}

TEST(FloatChars, EdgesOfTheDoubles) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0, -0.0, inf, -inf, std::nan(""), -std::nan(""),
                                std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::epsilon(),
                                1e-4, 1e-5, 0.001, 1e15, 1e16, 1e21, 1e22, 1e23, 0.1, 0.3, 2.5, 12.5, 1e6};
  // Every power of two, where the doubles below are closer than those above,
  // and its neighbours; every power of ten and its neighbours.
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, inf)});
  }
  for (int e = -323; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, inf)});
  }
  // Whole numbers about 2^53, where the fixed form needs more digits than
  // the shortest reads back with.
  for (double base : {9007199254740992.0, 1234567890123456789.0, 123456789012345678901.0})
    for (int i = -3; i <= 3; ++i) values.push_back(base + i * 2048.0);
  for (double v : values) {
    EXPECT_TRUE(all_forms_alike(v));
    EXPECT_TRUE(all_forms_alike(-v));
  }
}

TEST(FloatChars, RandomBitsAndShortDecimals) {
  std::mt19937_64 random(20240517);
  for (int i = 0; i < 50000; ++i) ASSERT_TRUE(all_forms_alike(from_bits(random())));
  // Numbers as people write them in a configuration.
  std::uniform_int_distribution<int> mantissa(0, 999999), exponent(-30, 30);
  for (int i = 0; i < 50000; ++i) {
    const std::string written = std::to_string(mantissa(random)) + "e" + std::to_string(exponent(random));
    ASSERT_TRUE(all_forms_alike(std::strtod(written.c_str(), nullptr)));
  }
}

TEST(FloatChars, TooSmallABufferIsReported) {
  char buffer[4];
  EXPECT_EQ(float_chars::shortest_by_printf(buffer, buffer + sizeof buffer, 12345.0).ec, std::errc::value_too_large);
  EXPECT_EQ(float_chars::fixed_by_printf(buffer, buffer + sizeof buffer, 1.0, 6).ec, std::errc::value_too_large);
  EXPECT_EQ(text(float_chars::general_by_printf(buffer, buffer + sizeof buffer, 1.5, 6), buffer), "1.5");
}

}  // namespace
