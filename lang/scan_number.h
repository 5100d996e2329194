// The values of INTEGER and FLOAT tokens.  Internal linkage: lexmod.o must
// hold no section a program's own copy could replace at link time.
#pragma once

#include <float.h>
#include <langinfo.h>
#include <stdint.h>
#include <stdlib.h>

// The value of a decimal digit, or above 9 for any other byte.
static inline unsigned scan_digit(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// atoi's value of a run of integer characters ([0-9+-]) of the given
// length, but a magnitude beyond 32 bits saturates instead of overflowing.
static inline int32_t scan_integer_value(const char *text, int length) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  uint64_t value = 0;
  unsigned d;
  // Nineteen digits fit in 64 bits: only a longer run is checked per digit.
  if (length <= 19) {
    for (; (d = scan_digit(*text)) <= 9; ++text) value = value * 10 + d;
    if (value > limit) value = limit;
  } else {
    for (; (d = scan_digit(*text)) <= 9; ++text) {
      value = value * 10 + d;
      if (value > limit) value = limit;
    }
  }
  return static_cast<int32_t>(negative ? 0 - value : value);
}

// Whether the locale's decimal point, the one strtod looks for, is ".".
// The scanner asks once per input, not once per number.
static inline bool scan_point_is_c() {
  const char *decimal_point = nl_langinfo(RADIXCHAR);
  return decimal_point[0] == '.' && decimal_point[1] == 0;  // GCOVR_EXCL_BR_LINE: the C library's locales have a decimal point of one character (localedef refuses more), and the only one whose first byte is '.' is "."
}

// strtod's value of a run of real characters ([0-9+-.eE]), c_point as
// scan_point_is_c() gives it for the current locale.  A short decimal
// (significand below 2^53, power of ten within 22) is one correctly rounded
// operation on exact operands, hence strtod's result in any rounding mode;
// everything else goes to strtod itself.
static inline double scan_real_value(const char *text, bool c_point) {
#if FLT_EVAL_METHOD == 0
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr uint64_t kExact = 1ull << 53;
  constexpr long kMaxDigits = 19;  // no wrap-around in 64 bits
  const char *p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint64_t significand = 0;
  unsigned d;
  const char *digits = p;
  for (; (d = scan_digit(*p)) <= 9; ++p) significand = significand * 10 + d;
  long count = p - digits;
  int scale = 0;
  if (*p == '.') {
    const char *fraction = ++p;
    for (; (d = scan_digit(*p)) <= 9; ++p) significand = significand * 10 + d;
    scale = static_cast<int>(fraction - p);
    count += p - fraction;
  }
  if (c_point && count > 0 && count <= kMaxDigits && significand < kExact) {
    if (*p == 'e' || *p == 'E') {
      const char *q = p + 1;
      bool minus = false;
      if (*q == '+' || *q == '-') minus = *q++ == '-';
      if (scan_digit(*q) <= 9) {
        int exponent = 0;
        for (; (d = scan_digit(*q)) <= 9; ++q)
          if (exponent < 1000) exponent = exponent * 10 + static_cast<int>(d);
        scale += minus ? -exponent : exponent;
      }
    }
    if (scale >= -22 && scale <= 22) {
      // Signed before the one rounding step, as directed rounding needs.
      // From a signed integer: some compilers convert an unsigned one by a
      // subtraction, which gives -0.0 for 0 when rounding downward.
      double value = static_cast<double>(static_cast<int64_t>(significand));
      if (negative) value = -value;
      return scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
    }
  }
#else
  (void)c_point;
#endif
  return strtod(text, nullptr);
}
