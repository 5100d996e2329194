#include "output/number_text.h"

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

// The decimal digits of n, written backwards ending before `end`; returns
// the first digit's address.
char *digits_before(char *end, uint64_t n) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return end;
}

}  // namespace

std::size_t format_fixed(double value, char *out) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> kMantissaBits) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t{1} << kMantissaBits) - 1);
  if (biased == 0x7ff) return 0;  // NaN and infinities
  int exponent = 1 - kExponentBias;  // subnormal: no hidden bit
  if (biased != 0) {
    mantissa |= uint64_t{1} << kMantissaBits;
    exponent = biased - kExponentBias;
  }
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

  char text[kFixedRoom];
  char *const end = text + sizeof text;
  const uint64_t fraction = static_cast<uint64_t>(n % kScale);
  char *first = digits_before(end, fraction);
  while (first > end - kDecimals) *--first = '0';
  *--first = '.';
  first = digits_before(first, static_cast<uint64_t>(n / kScale));
  if (negative) *--first = '-';
  const std::size_t length = static_cast<std::size_t>(end - first);
  std::memcpy(out, first, length);
  return length;
}

std::size_t format_integer(long long value, char *out) {
  char text[kIntegerRoom];
  char *const end = text + sizeof text;
  // The magnitude in unsigned arithmetic: the most negative value has no
  // positive counterpart.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char *first = digits_before(end, magnitude);
  if (value < 0) *--first = '-';
  const std::size_t length = static_cast<std::size_t>(end - first);
  std::memcpy(out, first, length);
  return length;
}
