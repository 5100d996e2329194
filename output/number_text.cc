#include "output/number_text.h"

#include <bit>
#include <cassert>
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

// Every number written here is below this: 2^63 at most.
constexpr uint64_t kTenToNineteen = 10000000000000000000u;

// How many decimal digits n has (one for zero).
int digit_count(uint64_t n) {
  assert(n < kTenToNineteen);  // GCOVR_EXCL_BR_LINE: a failing assert aborts; see kTenToNineteen
  int count = 1;
  for (uint64_t power = 10; n >= power; power *= 10) ++count;
  return count;
}

// The two digits of every number below 100, made by the compiler.
struct DigitPairs {
  char text[200];
};
constexpr DigitPairs kDigitPairs = [] {
  DigitPairs pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The decimal digits of n, the last of them just before `end`; two at a
// time, which halves the divisions.
void digits_before(char *end, uint64_t n) {
  while (n >= 100) {
    const unsigned pair = static_cast<unsigned>(n % 100);
    n /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs.text + 2 * pair, 2);
  }
  if (n >= 10)
    std::memcpy(end - 2, kDigitPairs.text + 2 * n, 2);
  else
    end[-1] = static_cast<char>('0' + n);
}

// The point and the six decimals of `fraction` (below kScale) at `out`;
// returns the end of them.
char *point_and_decimals(char *out, uint64_t fraction) {
  static_assert(kDecimals == 6 && kScale == 1000000, "three pairs of decimals");
  const auto decimals = static_cast<uint32_t>(fraction);  // 32 bits: cheaper to divide
  const uint32_t lower = decimals % 10000;
  *out = '.';
  std::memcpy(out + 1, kDigitPairs.text + 2 * (decimals / 10000), 2);
  std::memcpy(out + 3, kDigitPairs.text + 2 * (lower / 100), 2);
  std::memcpy(out + 5, kDigitPairs.text + 2 * (lower % 100), 2);
  return out + 1 + kDecimals;
}

// The digits of n at `out`; returns the end of them.
char *put_digits(char *out, uint64_t n) {
  char *const end = out + digit_count(n);
  digits_before(end, n);
  return end;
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
  char *next = out;
  if (b.negative) *next++ = '-';
  next = point_and_decimals(put_digits(next, whole), fraction);
  return static_cast<std::size_t>(next - out);
}

std::size_t format_integer(long long value, char *out) {
  // The magnitude in unsigned arithmetic: the most negative value has no
  // positive counterpart.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char *next = out;
  if (value < 0) *next++ = '-';
  next = put_digits(next, magnitude);
  return static_cast<std::size_t>(next - out);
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
    // 2^top <= magnitude < 2^(top + 1), so the power of ten under the value
    // is floor((top + 1) * log10 2) or one less: the guess is never low.
    // 78913 / 2^18 is log10 2 close enough for every |top + 1| up to 1,650,
    // and the bounds above keep it within -49 to 100.
    const int top = b.exponent + static_cast<int>(std::bit_width(b.mantissa)) - 1;
    int guess = ((top + 1) * 78913) >> 18;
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
      if (digits >= kScale * 10) {  // GCOVR_EXCL_BR_LINE: the first guess is never low (see above)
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

  const uint64_t d = static_cast<uint64_t>(digits);
  char *next = out;
  if (b.negative) *next++ = '-';
  *next++ = static_cast<char>('0' + d / kScale);
  next = point_and_decimals(next, d % kScale);
  *next++ = 'e';
  *next++ = power < 0 ? '-' : '+';
  const unsigned magnitude_of_power = static_cast<unsigned>(power < 0 ? -power : power);
  if (magnitude_of_power < 10) *next++ = '0';  // at least two digits
  next = put_digits(next, magnitude_of_power);
  return static_cast<std::size_t>(next - out);
}
