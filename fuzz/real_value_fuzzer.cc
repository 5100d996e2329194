// The values of real tokens three ways: the scanner's (scan_real_value, the
// language's conversion as lexmod.o takes it), strtod's (its definition),
// and std::from_chars's where the rule of tests/support/real_from_chars.h
// says it is the language's.  The first byte picks the rounding mode; every
// run of real characters ([0-9+-.eE]) in the rest is a token, as the
// scanner would hand it over, terminated in place.  Every value must be
// strtod's, bit for bit.
#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lang/scan_number.h"
#include "tests/support/real_from_chars.h"

namespace {

constexpr int kModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
// Longer runs add nothing the scanner's paths tell apart (beyond 19 digits
// they all go to strtod).
constexpr std::size_t kMaxToken = 400;

bool real_character(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

void check(const std::string &token) {
  const double want = std::strtod(token.c_str(), nullptr);
  const double scanner = scan_real_value(token.c_str(), static_cast<int>(token.size()), scan_point_is_c());
  if (std::memcmp(&scanner, &want, sizeof want) != 0) std::abort();
  double from_chars;
  if (real_by_from_chars(token.c_str(), static_cast<int>(token.size()), scan_point_is_c(), &from_chars) &&
      std::memcmp(&from_chars, &want, sizeof want) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::fesetround(kModes[data[0] % 4]);
  const char *text = reinterpret_cast<const char *>(data + 1);
  const std::size_t n = size - 1;
  for (std::size_t i = 0; i < n;) {
    if (!real_character(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && real_character(text[j])) ++j;
    check(std::string(text + i, std::min(j - i, kMaxToken)));
    i = j;
  }
  std::fesetround(FE_TONEAREST);
  return 0;
}
