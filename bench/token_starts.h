// The classifier of token starts of bench/limit_loop_bench.cc, a vector of
// bytes at a time: separators (blank, tab, newline, comma, equals sign),
// brackets and braces found by comparison; a token starts at a bracket or
// brace and at a byte of a word after one that is not; a comment or a
// quoted string is passed with memchr.  The last bytes, fewer than a
// vector, are not looked at.  The same loop for SSE2 (x86-64's baseline)
// and, in a file of its own built for it, AVX2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

std::size_t token_starts_sse2(const char *p, const char *end);
std::size_t token_starts_avx2(const char *p, const char *end);  // only where AVX2 is
bool simd_avx2_available();

namespace {

// The token starts among the bits of `valid`, from the masks of
// separators and brackets; `word_before`: whether the byte before the
// block continues a word.
inline unsigned starts_in(std::uint64_t sep, std::uint64_t punct, std::uint64_t valid, unsigned word_before) {
  const std::uint64_t word = ~sep & ~punct;
  return static_cast<unsigned>(__builtin_popcountll((punct | (word & ~((word << 1) | word_before))) & valid));
}

// Past the comment or quoted string at p: where the vector loop goes on,
// or null at the end.
inline const char *past_stop(const char *p, const char *end, std::size_t &tokens) {
  const bool comment = *p == ';';
  const void *close = std::memchr(p + 1, comment ? '\n' : '"', static_cast<std::size_t>(end - p - 1));
  tokens += !comment;
  return close == nullptr ? nullptr : static_cast<const char *>(close) + !comment;
}

// Vectors of kWidth bytes: V::load, V::mask_of(vector, byte) (a bit for
// each byte equal to it).
template <typename V, int kWidth>
std::size_t token_starts(const char *p, const char *end) {
  std::size_t tokens = 0;
  unsigned word_before = 0;
  while (p + kWidth <= end) {
    const typename V::Vec v = V::load(p);
    const std::uint64_t sep = V::mask_of(v, ' ') | V::mask_of(v, '\n') | V::mask_of(v, ',') | V::mask_of(v, '=') |
                              V::mask_of(v, '\t');
    const std::uint64_t punct = V::mask_of(v, '[') | V::mask_of(v, ']') | V::mask_of(v, '{') | V::mask_of(v, '}');
    const std::uint64_t stop = V::mask_of(v, ';') | V::mask_of(v, '"');
    if (stop == 0) {
      tokens += starts_in(sep, punct, (std::uint64_t{1} << kWidth) - 1, word_before);
      word_before = static_cast<unsigned>(((~sep & ~punct) >> (kWidth - 1)) & 1);
      p += kWidth;
      continue;
    }
    const int at = __builtin_ctzll(stop);
    tokens += starts_in(sep, punct, (std::uint64_t{1} << at) - 1, word_before);
    p = past_stop(p + at, end, tokens);
    if (p == nullptr) return tokens;
    word_before = 0;
  }
  return tokens;
}

}  // namespace
