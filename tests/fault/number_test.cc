// The scanner's numeric values on a large generated table of every shape
// that rules 49 and 50 can produce: INTEGER values are atoi's (saturated
// beyond the 32-bit range), FLOAT values are atof's, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/reference_scanner.h"
#include "tests/support/scanner_host.h"
#include "lang/lexmod.h"

namespace {

constexpr int kTexts = 200000;

std::string digits(std::mt19937_64 &rng, int min, int max) {
  std::uniform_int_distribution<int> length(min, max), digit(0, 9);
  std::string s;
  for (int n = length(rng); n > 0; --n) s += static_cast<char>('0' + digit(rng));
  return s;
}

std::string pick(std::mt19937_64 &rng, std::initializer_list<const char *> options) {
  std::uniform_int_distribution<size_t> i(0, options.size() - 1);
  return *(options.begin() + i(rng));
}

// Runs of integer characters: signs, leading zeros, the edges of int32,
// and what atoi stops at.
std::string integer_text(std::mt19937_64 &rng) {
  std::string s = pick(rng, {"", "", "+", "-", "--", "+-"});
  switch (rng() % 4) {
    case 0: s += digits(rng, 1, 9); break;
    case 1: s += pick(rng, {"2147483647", "2147483648", "2147483649", "4294967296", "0"}); break;
    case 2: s += std::string(rng() % 30, '0') + digits(rng, 1, 12); break;
    default: s += digits(rng, 11, 40); break;
  }
  if (rng() % 4 == 0) s += pick(rng, {"-", "+3", "-2+3", "5-"});
  return s;
}

// Runs of real characters with at least one of . e E: decimal forms with
// long mantissas, exponents at the edges of the double range, and texts
// that only partly (or never) form a number.
std::string real_text(std::mt19937_64 &rng) {
  std::string s = pick(rng, {"", "", "+", "-"});
  switch (rng() % 6) {
    case 0: s += digits(rng, 0, 20) + "." + digits(rng, 0, 20); break;
    case 1: s += digits(rng, 1, 60) + "." + digits(rng, 0, 60); break;
    case 2:
      s += digits(rng, 1, 17) + pick(rng, {"e", "E", "e-", "e+", "E-"}) +
           pick(rng, {"308", "309", "-324", "323", "400", "0", "22", "23"}) + digits(rng, 0, 1);
      break;
    case 3:
      s += pick(rng, {"4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
                      "1.7976931348623157e308", "1.7976931348623158e308", "9007199254740993.0",
                      "0.1000000000000000055511151231257827021181583404541015625", "2.2250738585072011e-308"});
      break;
    case 4: s += pick(rng, {".", "e", "E", "-.", "1e", "1.5e", "e5", "1.5.2", "1e5e3", "+.5", "..1"}); break;
    default: {
      static const char kReal[] = "0123456789+-.eE";
      for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) s += kReal[rng() % (sizeof kReal - 1)];
      s += '.';
      break;
    }
  }
  return s;
}

bool only(const std::string &s, bool (*in)(unsigned char)) {
  for (unsigned char c : s)
    if (!in(c)) return false;
  return true;
}

int32_t saturated_atoi(const std::string &s) {
  long long v = std::strtoll(s.c_str(), nullptr, 10);  // saturates itself beyond 64 bits
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

TEST(Numbers, ValuesAreAtoiAndAtofBitForBit) {
  std::mt19937_64 rng(20260101);
  std::vector<std::string> texts;
  std::string joined;
  for (int i = 0; i < kTexts; ++i) {
    std::string t = i % 2 ? real_text(rng) : integer_text(rng);
    texts.push_back(t);
    joined += t + (i % 3 ? " " : "\n");
  }
  ScanBuffer *b = yy_scan_bytes(joined.data(), static_cast<int>(joined.size()));
  host::enter_state(b, ref::kInitial);
  std::vector<ref::Event> got;
  host::scan_to_end(got);
  yy_delete_buffer(b);

  ASSERT_EQ(got.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string &t = texts[i];
    ASSERT_EQ(got[i].text, t);
    if (only(t, ref::is_int)) {
      ASSERT_EQ(got[i].code, INTEGER) << t;
      ASSERT_EQ(got[i].ival, saturated_atoi(t)) << t;
    } else {
      ASSERT_EQ(got[i].code, FLOAT) << t;
      ASSERT_EQ(got[i].dbits, ref::bits_of(std::atof(t.c_str()))) << t;
    }
  }
}

}  // namespace
