#include "fuzz/exit_trap.h"

#include <cstdio>

extern "C" [[noreturn]] void __real_exit(int status);

namespace exit_trap {
std::jmp_buf *armed = nullptr;
int status = 0;
}  // namespace exit_trap

extern "C" [[noreturn]] void __wrap_exit(int status) {
  if (exit_trap::armed == nullptr) __real_exit(status);
  std::jmp_buf *to = exit_trap::armed;
  exit_trap::armed = nullptr;
  exit_trap::status = status;
  // The process would have flushed its streams on the way out.
  std::fflush(nullptr);
  std::longjmp(*to, 1);
}
