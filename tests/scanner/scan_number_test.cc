// Token values: INTEGER is atoi's value, saturated; FLOAT is exactly
// strtod's, whatever shortcut the scanner takes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfenv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "lang/lexmod.h"
#include "lang/scan_number.h"
#include "tests/support/decimal_comma.h"

namespace {

TEST(IntegerValue, IsAtoisInRangeAndSaturatesBeyond) {
  struct Case {
    const char *text;
    int32_t value;
  } cases[] = {{"0", 0},         {"007", 7},          {"1-2+3", 1},          {"+", 0},
               {"-", 0},         {"--5", 0},          {"5-", 5},             {"-17", -17},
               {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"-2147483648", -2147483647 - 1},
               {"-2147483649", -2147483647 - 1}, {"99999999999999999999999999", 2147483647}};
  for (const Case &c : cases)
    EXPECT_EQ(scan_integer_value(c.text, static_cast<int>(std::strlen(c.text))), c.value) << c.text;
}

void expect_strtod(const std::string &text) {
  double want = strtod(text.c_str(), nullptr), got = scan_real_value(text.c_str(), scan_point_is_c());
  EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text << " gives " << got << ", strtod " << want;
}

TEST(RealValue, IsStrtodsToTheBit) {
  for (const char *text : {"0", "-0", "+0.0", ".", "-.", "e5", "1e", "1.5e", "1e+", "1.5.2", "1e5e3", "+.5",
                           "1E-3", "0.1", "0.3", "2.998e11", "9007199254740993", "9007199254740992",
                           "123456789012345678", "1e22", "1e23", "1e-22", "1e-23", "4.9e-324", "1e400",
                           "-1e-400", "0.000000000000000000000000001", "1.7976931348623157e308",
                           "3.14159265358979323846", "00000000000000000000001.5", "1-2", "-e-", "5e-0"})
    expect_strtod(text);
}

TEST(RealValue, RandomRunsOfRealCharactersInEveryRoundingMode) {
  const char symbols[] = "0123456789012345678901234567890123456789+-..eE";
  std::mt19937 random(7);
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (int round = 0; round < 20000; ++round) {
      std::string text;
      size_t length = 1 + random() % 24;
      for (size_t i = 0; i < length; ++i) text += symbols[random() % (sizeof symbols - 1)];
      expect_strtod(text);
      if (HasFailure()) break;
    }
  }
  std::fesetround(FE_TONEAREST);
}

// A program that links lexmod and sets a locale whose decimal point is ","
// gets strtod's values in that locale ("1.5" is 1 there), never the
// shortcut's.
TEST(RealValue, InALocaleWithADecimalCommaIsThatLocalesStrtod) {
  DecimalComma locale;
  locale.set();
  if (IsSkipped() || HasFatalFailure()) return;
  EXPECT_FALSE(scan_point_is_c());
  for (const char *text : {"1.5", ".5", "2.998e11", "1e5", "-0.25"}) expect_strtod(text);
  ScanBuffer *b = yy_scan_string("1.5");
  EXPECT_EQ(yylex(), FLOAT);
  EXPECT_EQ(yylval.dval, 1.0);
  yy_delete_buffer(b);
}

}  // namespace
