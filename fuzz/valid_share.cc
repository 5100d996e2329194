/*
 * Keeps two running totals and, from the first input counted, an exit handler that writes them
 * out.
 */
#include "fuzz/valid_share.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz_stats {
namespace {

unsigned long long inputs = 0, valid_inputs = 0;

void write_share() {
  const char *path = std::getenv("LUMENPREP_FUZZ_VALID_SHARE");
  if (path == nullptr) return;
  if (FILE *f = std::fopen(path, "w")) {
    std::fprintf(f, "valid %llu of %llu\n", valid_inputs, inputs);
    std::fclose(f);
  }
}

}  // namespace

void count_input(bool valid) {
  // The old value is 0 for the first input alone, so write_share is registered once and runs once.
  if (inputs++ == 0) std::atexit(write_share);
  if (valid) ++valid_inputs;
}

}  // namespace fuzz_stats
