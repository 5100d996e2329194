// std::from_chars against the language's conversion of real tokens, by the
// rule of tests/support/real_from_chars.h: where the rule lets it stand for
// strtod, its value is strtod's to the bit, on numbers chosen at the edges
// of rounding and range and on every number of the examples and the test
// cases; and the rule keeps it out where it would differ.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lang/scan_number.h"
#include "tests/support/real_from_chars.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether the rule takes the token, and then that its value is strtod's.
bool taken_and_right(const std::string &token) {
  double v;
  if (!real_by_from_chars(token.c_str(), static_cast<int>(token.size()), scan_point_is_c(), &v)) return false;
  EXPECT_TRUE(same_bits(v, std::strtod(token.c_str(), nullptr))) << token;
  return true;
}

TEST(RealFromChars, StrtodsValueWhereTheRuleTakesIt) {
  struct Case {
    const char *token;
    bool taken;
  };
  const Case kCases[] = {
      {"1.5", true}, {"-0.0", true}, {"+2.25", true}, {".5", true}, {"5.", true}, {"1e-10", true},
      {"6.02214076e23", true}, {"0.1234567890123456789", true}, {"1.7976931348623157e308", true},
      // halfway between two doubles, and just off halfway, at many digits
      {"9007199254740993", true}, {"9007199254740993.0000000000000000001", true},
      {"2.2250738585072011e-308", true}, {"4.9406564584124654e-324", true},
      {"1.5e", true}, {"2.5e+", true}, {"3-4", true}, {"1.2.3", true}, {"7e5e5", true},
      // what from_chars does not read as strtod does
      {"+", false}, {"-", false}, {".", false}, {"-.", false}, {"e5", false}, {"+-1", false}, {"++1", false},
      {"1e999", false}, {"-1e999", false},
  };
  for (const Case &c : kCases) EXPECT_EQ(taken_and_right(c.token), c.taken) << c.token;
}

TEST(RealFromChars, NotTakenInAnotherRoundingMode) {
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    EXPECT_FALSE(taken_and_right("0.1"));
    std::fesetround(FE_TONEAREST);
  }
  double v;
  EXPECT_FALSE(real_by_from_chars("0.1", 3, false, &v)) << "a decimal point other than '.'";
}

bool real_character(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

TEST(RealFromChars, EveryNumberOfTheExamplesAndTestCases) {
  const std::filesystem::path root = LUMENPREP_SOURCE_DIR;
  std::size_t numbers = 0, taken = 0;
  for (const char *dir : {"examples", "tests/cases"})
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root / dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string text = bytes.str();
      for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i;
        while (j < text.size() && real_character(text[j])) ++j;
        if (j == i) {
          ++i;
          continue;
        }
        const std::string token = text.substr(i, j - i);
        i = j;
        if (token.find_first_of("0123456789") == std::string::npos) continue;  // the "e" of a word
        ++numbers;
        taken += taken_and_right(token);
      }
    }
  EXPECT_GT(numbers, 1000u);
  EXPECT_GT(taken, numbers / 2);
  RecordProperty("numbers", static_cast<int>(numbers));
  RecordProperty("taken", static_cast<int>(taken));
}

}  // namespace
