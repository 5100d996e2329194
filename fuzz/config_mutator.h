// A mutator that knows the shape of a configuration file: it changes
// numbers, copies, drops and adds whole statements, and changes the case of
// keywords, so that most of what it makes of a file that reads still reads
// and the fuzzer spends its time on the paths that draw or check a record.
// Now and then it hands the bytes to libFuzzer's own mutations, so that
// broken files keep being made too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace fuzz_mutator {

// Whether a configuration text reads, as the target reads it.
using Valid = bool (*)(const std::string &text);

// Mutates the configuration text in data[0, size), in place, to at most
// max_size bytes. Result: the new size. `random` decides everything, so a
// seed gives the same mutation again. Given `valid`, one in `seeking` of the
// structured mutations seeks a text that reads: a mutation of the parent
// that does, or else the parent's statements grafted onto a file that reads.
std::size_t mutate_config(uint8_t *data, std::size_t size, std::size_t max_size, std::minstd_rand &random,
                          Valid valid = nullptr, unsigned seeking = 2);

}  // namespace fuzz_mutator
