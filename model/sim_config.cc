#include "model/sim_config.h"

#include <algorithm>
#include <iterator>

SimConfig *cur_config = nullptr;

namespace {

constexpr double kDefaultC0 = 299792458000.0;  // speed of light, mm/s
constexpr Vec3 kNoProbeVec{NO_PROBE, NO_PROBE, NO_PROBE};

template <typename T, std::size_t N>
void fill(T (&table)[N], const T &value) {
  std::fill(std::begin(table), std::end(table), value);
}

}  // namespace

void init_config() {
  SimConfig &c = *cur_config;
  c.c0 = kDefaultC0;
  c.xstep = c.ystep = c.zstep = NOT_GIVEN;
  c.seg_file[0] = '\0';
  c.x_first = c.x_last = NO_INDEX;
  c.y_first = c.y_last = NO_INDEX;
  c.z_first = c.z_last = NO_INDEX;

  c.ntissue = 0;
  fill(c.mus, NO_TISSUE);
  fill(c.mua, NO_TISSUE);
  fill(c.g, NO_TISSUE);
  fill(c.n, NO_TISSUE);

  c.ndet = 0;
  fill(c.det_pos, kNoProbeVec);
  fill(c.det_dir, kNoProbeVec);
  fill(c.det_radius, NO_PROBE);
  fill(c.det_na, NO_PROBE);

  c.nsrc = 0;
  fill(c.src_pos, kNoProbeVec);
  fill(c.src_dir, kNoProbeVec);
  fill(c.src_radius, NO_PROBE);
  fill(c.src_na, NO_PROBE);
}
