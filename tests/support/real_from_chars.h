// Where std::from_chars gives the language's value of a real token, and
// that value: the language's conversion is strtod's, in the locale's
// decimal point and the rounding mode in force; std::from_chars reads "."
// and rounds to nearest, takes no leading "+", and leaves the value alone
// when it is out of range.  So it stands for strtod only in a locale whose
// decimal point is ".", rounding to nearest, on a token whose longest
// number it reads (after one "+" that a digit or a point follows), in
// range.  std::from_chars lives in the C++ runtime, which lexmod.o may not
// need: the scanner keeps strtod, and this rule is what the fuzz target
// fuzz_real_value and the scanner tests hold against it.
#pragma once

#include <cfenv>
#include <charconv>
#include <system_error>

// std::from_chars's value of the real token text[0, length) where it is
// the language's; false where it may not be.
inline bool real_by_from_chars(const char *text, int length, bool c_point, double *value) {
  if (!c_point || std::fegetround() != FE_TONEAREST || length <= 0) return false;
  const char *p = text, *const end = text + length;
  if (*p == '+') {
    ++p;
    if (p == end || *p == '+' || *p == '-') return false;
  }
  const std::from_chars_result r = std::from_chars(p, end, *value, std::chars_format::general);
  return r.ec == std::errc();
}
