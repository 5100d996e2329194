// Token values: INTEGER is atoi's value, saturated; FLOAT is exactly
// strtod's, whatever shortcut the scanner takes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfenv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "lang/lexmod.h"
#include "lang/scan_number.h"
#include "tests/scanner/scan_harness.h"
#include "tests/support/decimal_comma.h"

namespace {

// A token as the scanner hands it over: terminated in place, nothing beyond
// the terminator, so that a memory checker sees any read past it.
class Token {
 public:
  explicit Token(const std::string &text) : length_(static_cast<int>(text.size())), bytes_(new char[text.size() + 1]) {
    std::memcpy(bytes_.get(), text.data(), text.size());
    bytes_[text.size()] = 0;
  }
  const char *text() const { return bytes_.get(); }
  int length() const { return length_; }

 private:
  int length_;
  std::unique_ptr<char[]> bytes_;
};

// The definition the scanner's integers are held to: atoi, a magnitude
// beyond 32 bits saturated.
int32_t saturated_atoi(const std::string &text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

void expect_integer(const std::string &text) {
  Token t(text);
  EXPECT_EQ(scan_integer_value(t.text(), t.length()), saturated_atoi(text)) << text;
}

void expect_strtod(const std::string &text) {
  Token t(text);
  double want = strtod(text.c_str(), nullptr), got = scan_real_value(t.text(), t.length(), scan_point_is_c());
  EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text << " gives " << got << ", strtod " << want;
}

TEST(IntegerValue, IsAtoisInRangeAndSaturatesBeyond) {
  struct Case {
    const char *text;
    int32_t value;
  } cases[] = {{"0", 0},         {"007", 7},          {"1-2+3", 1},          {"+", 0},
               {"-", 0},         {"--5", 0},          {"5-", 5},             {"-17", -17},
               {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"-2147483648", -2147483647 - 1},
               {"-2147483649", -2147483647 - 1}, {"99999999999999999999999999", 2147483647},
               {"99999999", 99999999}, {"-9999999", -9999999}, {"+0000000", 0}, {"1234567-", 1234567},
               {"-+", 0}, {"+9", 9}, {"0000000000000000000000042", 42}, {"12-4", 12}, {"999", 999},
               {"-99", -99}, {"1-", 1}, {"123456789", 123456789}, {"00000000", 0},
               // Twenty digits and more wrap around in 64 bits (2^64 to 0, 2^64 + 1 to 1): the
               // magnitude saturates all the same.
               {"18446744073709551616", 2147483647}, {"-18446744073709551617", -2147483647 - 1}};
  for (const Case &c : cases) {
    Token t(c.text);
    EXPECT_EQ(scan_integer_value(t.text(), t.length()), c.value) << c.text;
  }
}

// Runs of integer characters: mostly a sign and digits as written, leading
// zeros and lengths on both sides of every word size and of 32 bits, and
// some with signs anywhere.
TEST(IntegerValue, IsSaturatedAtoisOnRandomRuns) {
  std::mt19937_64 random(11);
  for (int round = 0; round < 1000000 && !HasFailure(); ++round) {
    std::string text;
    const size_t length = 1 + random() % (round % 4 == 0 ? 24 : 11);
    if (round % 16 == 0) {
      for (size_t i = 0; i < length; ++i) text += "0123456789+-"[random() % 12];
    } else {
      if (random() % 3 == 0) text += random() % 2 ? '-' : '+';
      const bool zeros = random() % 8 == 0;
      while (text.size() < length) text += zeros && random() % 2 ? '0' : static_cast<char>('0' + random() % 10);
    }
    expect_integer(text);
  }
}

TEST(RealValue, IsStrtodsToTheBit) {
  for (const char *text : {"0", "-0", "+0.0", ".", "-.", "+.", "e5", "1e", "1.5e", "1e+", "1.5.2", "1e5e3", "+.5",
                           "1E-3", "0.1", "0.3", "2.998e11", "9007199254740993", "9007199254740992",
                           "123456789012345678", "1e22", "1e23", "1e-22", "1e-23", "4.9e-324", "1e400",
                           "-1e-400", "0.000000000000000000000000001", "1.7976931348623157e308",
                           "3.14159265358979323846", "00000000000000000000001.5", "1-2", "-e-", "5e-0",
                           // Short enough for a word: the point, the exponent and the sign in every place.
                           "1.", "-1.", ".5", "-.5", "5.e1", ".5e1", "-.e1", ".e", "1e.5", "1.e-", "1e-+5",
                           "-0.0", "-0e9", "0e999", "1e99999", "1e-99999", "1.5e+", "9.9e22", "1e-22e",
                           "12345678", "1234567.", ".1234567", "-1234567", "1234e-10", "1.23e-20", "1e+22",
                           "1e-7", "99999999", "9999999e9", "1.2E3", "1E3.5", "+-1", "1+", "12-3", "E", "eE",
                           // Either side of the shortcut's fifteen characters.
                           "0.0000000000001", "0.00000000000001", "0.00000000000000001", "12345678901234.5",
                           "123456789012345.6", "-0.000000000000012"})
    expect_strtod(text);
}

// Every run of three real characters, "0.5" and its near misses among
// them, in every rounding mode.
TEST(RealValue, IsStrtodsOnEveryRunOfThreeInEveryRoundingMode) {
  const std::string symbols = "0123456789+-.eE";
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (char a : symbols)
      for (char b : symbols)
        for (char c : symbols)
          if (!HasFailure()) expect_strtod({a, b, c});
  }
  std::fesetround(FE_TONEAREST);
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

// Reals as people and scripts write them: a sign, digits, a point, an
// exponent, each part there or not and of any length, in every rounding
// mode.
TEST(RealValue, IsStrtodsToTheBitOnWrittenShapesInEveryRoundingMode) {
  std::mt19937_64 random(7);
  auto digits = [&](std::string &text, size_t most) {
    for (size_t n = random() % (most + 1); n > 0; --n) text += static_cast<char>('0' + random() % 10);
  };
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (int round = 0; round < 250000 && !HasFailure(); ++round) {
      std::string text;
      if (random() % 4 == 0) text += random() % 2 ? '-' : '+';
      digits(text, round % 3 == 0 ? 20 : 4);
      if (random() % 4 != 0) text += '.';
      digits(text, round % 5 == 0 ? 20 : 5);
      if (random() % 3 == 0) {
        text += random() % 2 ? 'e' : 'E';
        if (random() % 2) text += random() % 2 ? '-' : '+';
        digits(text, random() % 4 == 0 ? 4 : 2);
      }
      if (!text.empty()) expect_strtod(text);
    }
  }
  std::fesetround(FE_TONEAREST);
}

// A token that ends its memory buffer: the value's reads stay within it
// and its terminator (a memory checker watches the exact allocation).
TEST(NumberValues, OfATokenThatEndsAMemoryBufferReadNoFurther) {
  for (const char *text : {"7", "-7", "123", "1234", "12345", "123456", "1234567", "12345678", "123456789",
                           "0.5", "1.25", "1.5e3", "-1.5e-3", "12.5e-1", "0.012345", "1e-10", "2.998e11"}) {
    const size_t length = std::strlen(text);
    std::unique_ptr<char[]> base(new char[length + 2]);
    std::memcpy(base.get(), text, length);
    base[length] = base[length + 1] = 0;
    ScanBuffer *b = yy_scan_buffer(base.get(), static_cast<unsigned>(length + 2));
    const int token = yylex();
    if (std::strpbrk(text, ".e") != nullptr) {
      EXPECT_EQ(token, FLOAT) << text;
      EXPECT_EQ(yylval.dval, strtod(text, nullptr)) << text;
    } else {
      EXPECT_EQ(token, INTEGER) << text;
      EXPECT_EQ(yylval.ival, saturated_atoi(text)) << text;
    }
    EXPECT_EQ(yylex(), 0) << text;
    yy_delete_buffer(b);
  }
}

// Every copy of the scanner's loop takes the values alike: from memory,
// right after a reported character, and through buffers so small that every
// token crosses a refill.
TEST(NumberValues, AreTheSameOnEveryPathThroughTheScanner) {
  const std::string numbers =
      "7 - 12 -3 5- 123 -17 --5 1-2 1234 12-4 12345678 -1234567 123456789 1-2+3 2147483648 "
      "0.5 -1.25 12.5 0.012 1.5e3 1e-10 1e400 .5 -. 1.5.2 e5 12345678901234567890.5 ";
  std::string text = numbers;
  int words = 0;
  for (size_t at = 0, end; (end = numbers.find(' ', at)) != std::string::npos; at = end + 1, ++words)
    text += "!" + numbers.substr(at, end - at) + " ";
  int count = 0;
  auto check = [&count](const char *path) {
    int n = 0;
    for (int token; (token = yylex()) != 0;) {
      const std::string seen(yytext, static_cast<size_t>(yyleng));
      if (token == INTEGER) {
        EXPECT_EQ(yylval.ival, saturated_atoi(seen)) << path << ": " << seen;
      } else if (token == FLOAT) {
        const double want = strtod(seen.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&yylval.dval, &want, sizeof want), 0) << path << ": " << seen;
      }
      n += token == INTEGER || token == FLOAT;
    }
    take_reports();
    EXPECT_EQ(n, count == 0 ? n : count) << path;
    count = n;
  };
  reset_scanner();
  ScanBuffer *m = yy_scan_bytes(text.data(), static_cast<int>(text.size()));
  check("memory");
  yy_delete_buffer(m);
  for (int size : {1, 2, 3, 7}) {
    reset_scanner();
    FILE *f = file_with(text);
    ScanBuffer *b = yy_create_buffer(f, size);
    yy_switch_to_buffer(b);
    check(("stream, buffer " + std::to_string(size)).c_str());
    yy_delete_buffer(b);
    std::fclose(f);
  }
  EXPECT_EQ(count, 2 * words);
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
