#include "bench/token_starts.h"

#if defined(__x86_64__)
namespace {
struct Sse2 {
  using Vec = __m128i;
  static Vec load(const char *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
  static std::uint64_t mask_of(Vec v, char c) {
    // Bit i stands for byte i of the block, so bits 0 to 15 are used.
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
  }
};
}  // namespace

std::size_t token_starts_sse2(const char *p, const char *end) { return token_starts<Sse2, 16>(p, end); }
bool simd_avx2_available() { return __builtin_cpu_supports("avx2"); }
#else
std::size_t token_starts_sse2(const char *, const char *) { return 0; }
// Defined here because the AVX2 file defines its function only on x86-64.
std::size_t token_starts_avx2(const char *, const char *) { return 0; }
bool simd_avx2_available() { return false; }
#endif
