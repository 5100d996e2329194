// Built with AVX2 (bench/CMakeLists.txt); called only where the processor
// has it.
#include "bench/token_starts.h"

#if defined(__x86_64__)
namespace {
struct Avx2 {
  using Vec = __m256i;
  static Vec load(const char *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
  static std::uint64_t mask_of(Vec v, char c) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c))));
  }
};
}  // namespace

std::size_t token_starts_avx2(const char *p, const char *end) { return token_starts<Avx2, 32>(p, end); }
#endif
