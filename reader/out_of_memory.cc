#include "reader/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "lang/exit_status.h"

namespace {

const char *allocating_in = "main()";

// Neither the report nor the exit allocates: standard error is unbuffered.
[[noreturn]] void out_of_memory() {
  fprintf(stderr, "out of dynamic memory in %s\n", allocating_in);
  std::exit(EXIT_INTERNAL);
}

}  // namespace

void handle_out_of_memory(const char *where) {
  allocating_in = where;
  std::set_new_handler(out_of_memory);
}

AllocatingIn::AllocatingIn(const char *where) : outer_(allocating_in) { allocating_in = where; }

AllocatingIn::~AllocatingIn() { allocating_in = outer_; }
