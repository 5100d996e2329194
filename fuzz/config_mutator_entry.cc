// libFuzzer's hook for the targets whose input is one configuration file:
// mutated as one, read as the target reads it to find those that read.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "fuzz/config_mutator.h"
#include "fuzz/read_input.h"
#include "model/sim_config.h"

namespace {

bool reads(const std::string &text) {
  static SimConfig scratch;
  return fuzz_input::read(reinterpret_cast<const uint8_t *>(text.data()), text.size(), scratch);
}

}  // namespace

// A picture of a record costs several times a file refused at its first
// error: fuzz_picture seeks a record in one of three structured mutations,
// fuzz_convert in one of two.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned int seed) {
  std::minstd_rand random(seed);
  return fuzz_mutator::mutate_config(data, size, max_size, random, reads, LUMENPREP_FUZZ_SEEKING);
}
