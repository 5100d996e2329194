/*
 * Each wrapper steps its own countdown and returns null on the call that brings it to zero; other
 * calls go to the real allocator.
 */
#include "tests/fault/fail_alloc.h"

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMENPREP_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LUMENPREP_ASAN 1
#endif
#ifdef LUMENPREP_ASAN
#include <sanitizer/lsan_interface.h>
#endif

extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_realloc(void *p, size_t size);

namespace {
int malloc_countdown = 0;
int realloc_countdown = 0;

// Zero stays disarmed. From 2, one call passes, the next fails, and later ones pass again.
bool due(int &countdown) { return countdown > 0 && --countdown == 0; }
}  // namespace

extern "C" void *__wrap_malloc(size_t size) { return due(malloc_countdown) ? nullptr : __real_malloc(size); }

extern "C" void *__wrap_realloc(void *p, size_t size) {
  return due(realloc_countdown) ? nullptr : __real_realloc(p, size);
}

namespace fail_alloc {

void malloc_after(int n) { malloc_countdown = n; }
void realloc_after(int n) { realloc_countdown = n; }

void ignore_leaks() {
#ifdef LUMENPREP_ASAN
  // Exempts only blocks allocated from here on, so call it before the code under test.
  __lsan_disable();
#endif
}

}  // namespace fail_alloc
