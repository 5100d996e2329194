// The numbers of the simulator input file's lines as printf writes them,
// without its format parsing: "%f" from the value's exact binary fraction
// scaled by a million in 128-bit integers, rounded half to even as printf
// rounds, and "%lld".
#pragma once

#include <cstddef>

// Room that format_fixed needs: a sign, 20 integer digits, the point and
// six decimals.
inline constexpr std::size_t kFixedRoom = 28;

// Writes `value` as printf("%f") does in a locale whose decimal point is
// "." into `out` (kFixedRoom bytes, no NUL) and returns the length; 0 where
// the value is not taken here (NaN, infinities, magnitudes of 2^63 or
// more), and the caller formats it with printf.
std::size_t format_fixed(double value, char *out);

// Room that format_integer needs: a sign and 19 digits.
inline constexpr std::size_t kIntegerRoom = 20;

// Writes `value` as printf("%lld") does into `out` (kIntegerRoom bytes, no
// NUL) and returns the length.
std::size_t format_integer(long long value, char *out);
