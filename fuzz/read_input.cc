#include "fuzz/read_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reader/read_config.h"
#include "reader/text_stream.h"
#include "fuzz/exit_trap.h"
#include "fuzz/scanner_start.h"
#include "lang/lexmod.h"
#include "tests/support/chunked_stream.h"

namespace fuzz_input {
namespace {

constexpr int kRejectedStatus = 1;  // syntax error, rejected source or detector

int result;

}  // namespace

bool read(const uint8_t *data, size_t size, SimConfig &config) {
  // The scanner's state carries over from file to file; every input
  // starts from INITIAL so that a finding replays alone.
  start_from_initial();

  FILE *f = wrap_text_stream(chunked::open(std::string(reinterpret_cast<const char *>(data), size)));
  if (f == nullptr) std::abort();
  std::memset(&config, 0, sizeof config);
  SimConfig *target = &config;
  const int status = exit_trap::run([f, target] { result = read_config(target, f); });
  fclose(f);
  if (status != exit_trap::kReturned) {
    if (status != kRejectedStatus) std::abort();
    return false;
  }
  return result == 0;
}

}  // namespace fuzz_input
