// The numbers of the simulator input file's lines as printf writes them,
// without its format parsing: "%f" and "%e" from the value's exact binary
// fraction scaled in 128-bit integers, rounded half to even as printf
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

// Room that format_exponent needs: "-d.dddddde+dd".
inline constexpr std::size_t kExponentRoom = 13;

// Writes `value` as printf("%e") does in a locale whose decimal point is
// "." into `out` (kExponentRoom bytes, no NUL) and returns the length; 0
// where the value is not taken here (NaN, infinities, magnitudes below
// 1e-15 or from 1e30 on, zero aside), and the caller uses printf.
std::size_t format_exponent(double value, char *out);
