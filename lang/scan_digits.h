// Up to eight decimal digits a word at a time: loaded at once, tested and
// summed without a loop.  Internal linkage, as scan_number.h.
#pragma once

#include <stdint.h>
#include <string.h>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define SCAN_DIGITS_BY_WORD 1

// A word with every byte b.
static constexpr uint64_t scan_bytes(unsigned b) { return ~uint64_t{0} / 0xFF * b; }

// The bytes text[0, length), 4 <= length <= 8, at the top of a word, the
// first in the lowest of them, the bytes below zero.  Two loads that
// overlap, none beyond the text: the scanner has just stored a token's
// terminator after it, and a load across that store would wait for it.
static inline uint64_t scan_top8(const char *text, int length) {
  uint32_t low, high;
  memcpy(&low, text, 4);
  memcpy(&high, text + length - 4, 4);
  return (static_cast<uint64_t>(high) << 32) | (static_cast<uint64_t>(low) << (64 - 8 * length));
}

// Whether every byte of w is a digit, given that each is either zero or one
// of "0123456789+-".  A zero byte becomes '0' (a leading zero: no change of
// value) and a sign a byte above '9'.
static inline bool scan_all_digits(uint64_t w) {
  const uint64_t d = w | scan_bytes('0');
  return ((d + scan_bytes(6)) & scan_bytes(0xF0)) == scan_bytes('0');
}

// The value of a word of digits (and leading zero bytes), the most
// significant in the lowest byte: pairs, then quadruples, then the eight.
static inline uint32_t scan_digits_value(uint64_t w) {
  uint64_t v = w & scan_bytes(0x0F);
  v = (v * (10 * 0x100 + 1)) >> 8;
  v = ((v & 0x00FF00FF00FF00FFull) * (100 * 0x10000 + 1)) >> 16;
  v = ((v & 0x0000FFFF0000FFFFull) * (10000 * 0x100000000ull + 1)) >> 32;
  return static_cast<uint32_t>(v);
}

#endif
