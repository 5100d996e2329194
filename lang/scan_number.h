// The values of INTEGER and FLOAT tokens.  Internal linkage: lexmod.o must
// hold no section a program's own copy could replace at link time.
#pragma once

#include <float.h>
#include <langinfo.h>
#include <stdint.h>
#include <stdlib.h>

#include "lang/scan_digits.h"

// The value of a decimal digit, or above 9 for any other byte.
static inline unsigned scan_digit(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// The general case of scan_integer_value.
static inline int32_t scan_integer_slowly(const char *text, int length) {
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

// atoi's value of a run of integer characters ([0-9+-]) of the given
// length (1 or more), but a magnitude beyond 32 bits saturates instead of
// overflowing.  The text is terminated.
[[gnu::always_inline]] static inline int32_t scan_integer_value(const char *text, int length) {
  // Up to 3 digits one by one, up to 8 at once: below 10^8, nothing to
  // saturate.  Among integer characters, an OR of scan_digit values below 16
  // means digits alone (a sign's is above 2^31).
  const unsigned d0 = scan_digit(text[0]);
  if (length == 1) return d0 <= 9 ? static_cast<int32_t>(d0) : 0;  // a lone sign is 0
  const unsigned d1 = scan_digit(text[1]);
  const int32_t sign = *text == '-' ? -1 : 1;
  if (length == 2) {
    if ((d0 | d1) < 16) return static_cast<int32_t>(d0 * 10 + d1);
    if (d1 < 16) return sign * static_cast<int32_t>(d1);  // after a sign
  } else if (length == 3) {
    const unsigned d2 = scan_digit(text[2]);
    if ((d0 | d1 | d2) < 16) return static_cast<int32_t>(d0 * 100 + d1 * 10 + d2);
    if ((d1 | d2) < 16) return sign * static_cast<int32_t>(d1 * 10 + d2);
  }
#if SCAN_DIGITS_BY_WORD
  else if (uint64_t w; length <= 8 && scan_all_digits(w = scan_top8(text, length))) {
    return static_cast<int32_t>(scan_digits_value(w));
  }
#endif
  return scan_integer_slowly(text, length);  // a sign, or more digits
}

// Whether the locale's decimal point, the one strtod looks for, is ".".
// The scanner asks once per input, not once per number.
static inline bool scan_point_is_c() {
  const char *decimal_point = nl_langinfo(RADIXCHAR);
  return decimal_point[0] == '.' && decimal_point[1] == 0;  // GCOVR_EXCL_BR_LINE: the C library's locales have a decimal point of one character (localedef refuses more), and the only one whose first byte is '.' is "."
}

static constexpr double kScanPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kScanExactPower = 22;

// significand * 10^scale (or / 10^-scale), signed before the one rounding
// step, as directed rounding needs: a significand below 2^53 and a power of
// ten within 22 are exact operands, so this is one correctly rounded
// operation, hence strtod's result in any rounding mode.  From a signed
// integer: some compilers convert an unsigned one by a subtraction, which
// gives -0.0 for 0 when rounding downward.
static inline double scan_scaled(uint64_t significand, int scale, bool negative) {
  double value = static_cast<double>(static_cast<int64_t>(significand));
  if (negative) value = -value;
  return scale < 0 ? value / kScanPowersOfTen[-scale] : value * kScanPowersOfTen[scale];
}

// The exponent of "e" or "E" (its optional sign and digits from text on),
// added to scale; no digit, no exponent, as strtod reads it.  The digits
// stop at the token's end, where it is terminated.
static inline void scan_add_exponent(const char *text, int &scale) {
  bool minus = false;
  if (*text == '+' || *text == '-') minus = *text++ == '-';
  unsigned d = scan_digit(*text);
  if (d > 9) return;
  int exponent = 0;
  for (; d <= 9; d = scan_digit(*++text))
    if (exponent < 1000) exponent = exponent * 10 + static_cast<int>(d);
  scale += minus ? -exponent : exponent;
}

// The general case of scan_real_value, out of the scanner's loop.
[[gnu::noinline]] static inline double scan_real_slowly(const char *text, bool c_point) {
#if FLT_EVAL_METHOD == 0
  if (c_point) {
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
    if (count > 0 && count <= kMaxDigits && significand < kExact) {
      if (*p == 'e' || *p == 'E') scan_add_exponent(p + 1, scale);
      if (scale >= -kScanExactPower && scale <= kScanExactPower) return scan_scaled(significand, scale, negative);
    }
  }
#else
  (void)c_point;
#endif
  return strtod(text, nullptr);
}

// strtod's value of a run of real characters ([0-9+-.eE]) of the given
// length (1 or more), c_point as scan_point_is_c() gives it for the current
// locale; the text is terminated.  A short decimal (significand below
// 2^53, power of ten within 22) is computed here (scan_scaled); everything
// else goes to strtod itself.
static inline double scan_real_value(const char *text, int length, bool c_point) {
#if FLT_EVAL_METHOD == 0
  // Fifteen characters hold fewer than 16 digits: below 2^53.
  if (c_point && length <= 15) {
    // The commonest form first, "d.d", without a loop.  Among real
    // characters only a digit has a scan_digit below 16.
    if (length == 3 && text[1] == '.') {
      const unsigned d0 = scan_digit(text[0]), d2 = scan_digit(text[2]);
      if ((d0 | d2) < 16) return scan_scaled(d0 * 10 + d2, -1, false);
    }
    const char *p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint64_t significand = 0;
    unsigned d;
    for (; (d = scan_digit(*p)) <= 9; ++p) significand = significand * 10 + d;
    int scale = 0;
    if (*p == '.') {
      const char *fraction = ++p;
      for (; (d = scan_digit(*p)) <= 9; ++p) significand = significand * 10 + d;
      scale = static_cast<int>(fraction - p);  // within 14
    }
    if ((*p | 0x20) == 'e') {
      scan_add_exponent(p + 1, scale);
      if (scale < -kScanExactPower || scale > kScanExactPower) return scan_real_slowly(text, c_point);
    }
    // A sign and no digit ("-.", "-e5") is no number: strtod's 0.0, not -0.0.
    if (negative && significand == 0) return scan_real_slowly(text, c_point);
    return scan_scaled(significand, scale, negative);
  }
#endif
  (void)length;
  return scan_real_slowly(text, c_point);
}
