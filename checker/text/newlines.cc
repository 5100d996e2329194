/*
 * Counts the newline bytes of a buffer. On x86-64 the counter is picked when the program's static
 * data is set up, by whether the processor has AVX2; elsewhere the bytewise loop does all the
 * work. Each vector counter hands the tail too short for its step to the next narrower one, so no
 * byte past size is read and the text needs no terminating null.
 */
#include "checker/text/newlines.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

std::size_t count_bytewise(const char *text, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size; ++i) count += text[i] == '\n';
  return count;
}

#if defined(__x86_64__)
// Each match taken from a byte's counter, a vector of bytes at a time; the
// counters are summed before any can pass 255.
constexpr std::size_t kStepsPerSum = 255;

std::size_t count_sse2(const char *text, std::size_t size) {
  const __m128i newline = _mm_set1_epi8('\n');
  std::size_t count = 0, i = 0;
  while (size - i >= 16) {
    __m128i counters = _mm_setzero_si128();
    // For 5000 bytes the first round takes 255 steps (4080 bytes), the second 57 (912 bytes), and
    // the last 8 bytes are left to the bytewise loop.
    const std::size_t steps = std::min((size - i) / 16, kStepsPerSum);
    for (std::size_t s = 0; s < steps; ++s, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
      // A matching byte compares as 0xFF, which is -1, so subtracting it adds one to that byte's
      // counter.
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, newline));
    }
    // Each half of the vector becomes the sum of its eight counters, at most 8 * 255 = 2040, so
    // reading 32 bits of it loses nothing.
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  return count + count_bytewise(text + i, size - i);
}

// The attribute lets this function alone use AVX2 instructions, so it may be called only once the
// processor is known to have them.
[[gnu::target("avx2")]] std::size_t count_avx2(const char *text, std::size_t size) {
  const __m256i newline = _mm256_set1_epi8('\n');
  std::size_t count = 0, i = 0;
  while (size - i >= 32) {
    __m256i counters = _mm256_setzero_si256();
    const std::size_t steps = std::min((size - i) / 32, kStepsPerSum);
    for (std::size_t s = 0; s < steps; ++s, i += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i));
      counters = _mm256_sub_epi8(counters, _mm256_cmpeq_epi8(bytes, newline));
    }
    const __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
    count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
  }
  return count + count_sse2(text + i, size - i);
}

using Counter = std::size_t (*)(const char *, std::size_t);
const Counter kCounter = __builtin_cpu_supports("avx2") ? count_avx2 : count_sse2;
#else
constexpr auto kCounter = count_bytewise;
#endif

}  // namespace

std::size_t count_newlines(const char *text, std::size_t size) { return kCounter(text, size); }
