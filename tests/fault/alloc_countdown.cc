// Allocation failures in a whole program, chosen from outside. Linked into
// a copy of a program with -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,
// it counts every allocation the program's own code makes (the C library's
// internal ones are not among them), operator new included, and:
//   LUMENPREP_FAIL_ALLOCATION=N   lets the N-th allocation (from 1) fail;
//   LUMENPREP_COUNT_ALLOCATIONS   prints "allocations: <count>" on standard
//                                 error when the program ends.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_calloc(size_t n, size_t size);
extern "C" void *__real_realloc(void *p, size_t size);

namespace {

long allocations = 0;
long failing = -1;  // not read yet

bool fails_now() {
  if (failing < 0) {
    const char *n = std::getenv("LUMENPREP_FAIL_ALLOCATION");
    failing = n != nullptr ? std::atol(n) : 0;
  }
  return ++allocations == failing;
}

void print_count() { fprintf(stderr, "allocations: %ld\n", allocations); }

__attribute__((constructor)) void count_when_asked() {
  if (std::getenv("LUMENPREP_COUNT_ALLOCATIONS") != nullptr) std::atexit(print_count);
}

// As the library's operator new does: ask the new-handler, or throw.
void *new_block(size_t size) {
  for (;;) {
    if (!fails_now()) {
      if (void *p = __real_malloc(size != 0 ? size : 1)) return p;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

extern "C" void *__wrap_malloc(size_t size) { return fails_now() ? nullptr : __real_malloc(size); }
extern "C" void *__wrap_calloc(size_t n, size_t size) { return fails_now() ? nullptr : __real_calloc(n, size); }
extern "C" void *__wrap_realloc(void *p, size_t size) {
  return fails_now() ? nullptr : __real_realloc(p, size);
}

void *operator new(size_t size) { return new_block(size); }
void *operator new[](size_t size) { return new_block(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  try {
    return new_block(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
void *operator new[](size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
