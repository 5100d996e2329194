#include "output/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1075;  // 1023 and the mantissa's 52 bits
constexpr uint64_t kScale = 1000000;  // six decimals
constexpr int kDecimals = 6;
// An integral value below 2^63 still fits the integer part's uint64_t.
constexpr int kMaxIntegralShift = 63 - (kMantissaBits + 1);
// mantissa * kScale is below 2^73: shifted right by more than this it is
// below one half and rounds to zero.
constexpr int kZeroShift = 74;

using u128 = unsigned __int128;

// The double's magnitude as mantissa * 2^exponent, mantissa 0 for zero.
struct Binary {
  bool negative;
  bool finite;
  uint64_t mantissa;
  int exponent;
};

Binary binary_of(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Binary b{(bits >> 63) != 0, true, bits & ((uint64_t{1} << kMantissaBits) - 1), 1 - kExponentBias};
  const int biased = static_cast<int>((bits >> kMantissaBits) & 0x7ff);
  if (biased == 0x7ff) {
    b.finite = false;
  } else if (biased != 0) {
    b.mantissa |= uint64_t{1} << kMantissaBits;
    b.exponent = biased - kExponentBias;
  }
  return b;
}

u128 power_of_ten(int n) {
  u128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The decimal digits of n, written backwards ending before `end`; returns
// the first digit's address.
char *digits_before(char *end, uint64_t n) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return end;
}

// The point and the six decimals of `fraction` (below kScale), written
// backwards ending before `end`; returns the point's address.
char *point_and_decimals_before(char *end, uint64_t fraction) {
  char *first = digits_before(end, fraction);
  while (first > end - kDecimals) *--first = '0';
  *--first = '.';
  return first;
}

// Copies the text from `first` to `end` to `out`; returns its length.
std::size_t copy_out(const char *first, const char *end, char *out) {
  const std::size_t length = static_cast<std::size_t>(end - first);
  std::memcpy(out, first, length);
  return length;
}

}  // namespace

std::size_t format_fixed(double value, char *out) {
  const Binary b = binary_of(value);
  if (!b.finite) return 0;  // NaN and infinities
  const uint64_t mantissa = b.mantissa;
  const int exponent = b.exponent;
  if (exponent > kMaxIntegralShift) return 0;

  // value = mantissa * 2^exponent; n = value * 10^6 rounded half to even.
  u128 n;
  if (exponent >= 0) {
    n = static_cast<u128>(mantissa << exponent) * kScale;
  } else {
    const int shift = -exponent;
    const u128 scaled = static_cast<u128>(mantissa) * kScale;
    if (shift > kZeroShift) {
      n = 0;
    } else {
      n = scaled >> shift;
      const u128 rest = scaled & ((u128{1} << shift) - 1);
      const u128 half = u128{1} << (shift - 1);
      if (rest > half || (rest == half && (n & 1) != 0)) ++n;
    }
  }

  // Below 2^64, which values under about 1.8e13 are, the split into the
  // integer part and the decimals needs no 128-bit division.
  const bool narrow = (n >> 64) == 0;
  const uint64_t whole = narrow ? static_cast<uint64_t>(n) / kScale : static_cast<uint64_t>(n / kScale);
  const uint64_t fraction = narrow ? static_cast<uint64_t>(n) % kScale : static_cast<uint64_t>(n % kScale);
  char text[kFixedRoom];
  char *const end = text + sizeof text;
  char *first = point_and_decimals_before(end, fraction);
  first = digits_before(first, whole);
  if (b.negative) *--first = '-';
  return copy_out(first, end, out);
}

std::size_t format_integer(long long value, char *out) {
  char text[kIntegerRoom];
  char *const end = text + sizeof text;
  // The magnitude in unsigned arithmetic: the most negative value has no
  // positive counterpart.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char *first = digits_before(end, magnitude);
  if (value < 0) *--first = '-';
  return copy_out(first, end, out);
}

std::size_t format_exponent(double value, char *out) {
  const Binary b = binary_of(value);
  const double magnitude = value < 0 ? -value : value;
  if (!b.finite || (b.mantissa != 0 && !(magnitude >= 1e-15 && magnitude < 1e30))) return 0;

  // digits = value / 10^(power - 6), between 10^6 and 10^7 once `power` is
  // right, as the exact fraction numerator / denominator; the bounds above
  // keep both below 2^128 for a first guess of power one off.
  int power = 0;
  u128 digits = 0;
  u128 rest = 0;
  u128 denominator = 1;
  if (b.mantissa != 0) {
    int guess = static_cast<int>(std::floor(std::log10(magnitude)));
    for (;;) {
      u128 numerator = b.mantissa;
      denominator = 1;
      const int scale = kDecimals - guess;
      if (scale >= 0)
        numerator *= power_of_ten(scale);
      else
        denominator *= power_of_ten(-scale);
      if (b.exponent >= 0)
        numerator <<= b.exponent;
      else
        denominator <<= -b.exponent;
      digits = numerator / denominator;
      rest = numerator % denominator;
      if (digits >= kScale * 10) {  // GCOVR_EXCL_BR_LINE: log10 is never below the power of ten under the value (checked by the tests), so the first guess is never low
        ++guess;
      } else if (digits < kScale) {
        --guess;
      } else {
        break;
      }
    }
    power = guess;
    const u128 half_beyond = denominator - rest;  // rest > half when rest > half_beyond
    if (rest > half_beyond || (rest == half_beyond && (digits & 1) != 0)) ++digits;
    if (digits == kScale * 10) {
      digits = kScale;
      ++power;
    }
  }

  char text[kExponentRoom];
  char *const end = text + sizeof text;
  const unsigned magnitude_of_power = static_cast<unsigned>(power < 0 ? -power : power);
  char *first = digits_before(end, magnitude_of_power);
  if (magnitude_of_power < 10) *--first = '0';
  *--first = power < 0 ? '-' : '+';
  *--first = 'e';
  const uint64_t d = static_cast<uint64_t>(digits);
  first = point_and_decimals_before(first, d % kScale);
  *--first = static_cast<char>('0' + d / kScale);
  if (b.negative) *--first = '-';
  return copy_out(first, end, out);
}
