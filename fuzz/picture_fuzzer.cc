// lumenview's picture of any configuration file that reads, checked by
// check_picture: well-formed, finite, and drawing what the record holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/picture_check.h"
#include "fuzz/read_input.h"
#include "fuzz/valid_share.h"
#include "model/sim_config.h"
#include "picture/geometry_picture.h"

namespace {

SimConfig config;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const bool valid = fuzz_input::read(data, size, config);
  fuzz_stats::count_input(valid);
  if (!valid) return 0;
  check_picture(picture::geometry_picture(config), config);
  return 0;
}
