// The whole conversion of one configuration file: the text layer, the
// scanner, the parser with its effects, derivation, validation and the
// writer. A record that read_config accepts must be one that validation
// promises; a scanner failure cannot come from memory.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/read_input.h"
#include "fuzz/valid_share.h"
#include "model/sim_config.h"
#include "output/input_file.h"

namespace {

constexpr double kMaxSourceNa = 1.5707963267948966;

void require(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "accepted record breaks: %s\n", what);
  std::abort();
}

bool unit(const Vec3 &v) { return std::fabs(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) - 1) < 1e-9; }

void check_accepted(const SimConfig &c) {
  require(c.ngates > 0 && c.gate_width > 0, "time gates");
  require(c.xstep > 0 && c.xstep == c.ystep && c.xstep == c.zstep, "voxel sizes");
  require(c.x_first >= 0 && c.y_first >= 0 && c.z_first >= 0, "ranges");
  require(c.ntissue >= 0 && c.ntissue < MAXTISSUE, "tissue count");
  require(c.nsrc >= 1 && c.nsrc <= MAXDET && c.ndet >= 0 && c.ndet <= MAXDET, "probe counts");
  require(std::memchr(c.seg_file, 0, sizeof c.seg_file) != nullptr, "seg_file terminated");
  for (int i = 0; i < c.nsrc; ++i)
    require(unit(c.src_dir[i]) && c.src_radius[i] >= 0 && c.src_na[i] >= 0 && c.src_na[i] <= kMaxSourceNa,
            "source");
  for (int k = 0; k < c.ndet; ++k)
    require(c.det_radius[k] > 0 && c.det_na[k] >= 0 && c.det_na[k] <= 1, "detector");
  const uint8_t flags[] = {c.gen_twopt, c.source_move, c.exact_exit_time, c.mirror,
                           c.matlab_order, c.detector_move, c.exiting_move};
  for (uint8_t f : flags) require(f <= 1, "flags");
}

SimConfig config;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const bool valid = fuzz_input::read(data, size, config);
  fuzz_stats::count_input(valid);
  if (!valid) return 0;
  check_accepted(config);
  if (write_input_file(config, "/dev/null") != 0) std::abort();
  return 0;
}
