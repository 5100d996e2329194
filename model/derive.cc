/*
 * Works on the record in place: index ranges are filled in before their counts are taken, and the
 * largest voxel size is found before it replaces missing ones. Run it once per parsed record,
 * since a second run would scale the frequency again.
 */
#include "model/derive.h"

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "model/sim_config.h"

namespace {

constexpr double kHzPerMHz = 1000000.0;
constexpr double kDefaultStep = 1.0;  // when no voxel size is positive

// Index arithmetic on user values can leave the int32 range; the result
// is held at the nearest end of it instead of wrapping.
int32_t saturate(int64_t v) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

void complete_range(int32_t nvox, int32_t &first, int32_t &last) {
  // A range with just one end at NO_INDEX is left as it is; with nvox 10, a wholly absent one
  // becomes 0 to 9.
  if (first == NO_INDEX && last == NO_INDEX) {
    first = 0;
    last = saturate(int64_t{nvox} - 1);
  }
}

int32_t range_count(int32_t first, int32_t last) {
  // Both ends count: 2 to 5 gives 4.
  return saturate(int64_t{last} - first + 1);
}

double largest_positive_step(const SimConfig &c) {
  double best = 0.0;
  for (double step : {c.xstep, c.ystep, c.zstep})
    if (step > best) best = step;
  return best > 0.0 ? best : kDefaultStep;
}

void replace_missing_step(double &step, double max_step) {
  // The negated test also replaces a NaN; sizes 2, -1, -1 all end as 2.
  if (!(step > 0.0)) step = max_step;
}

}  // namespace

void derive_config() {
  SimConfig &c = *cur_config;
  c.freq = c.freq * kHzPerMHz;

  complete_range(c.nxvox, c.x_first, c.x_last);
  complete_range(c.nyvox, c.y_first, c.y_last);
  complete_range(c.nzvox, c.z_first, c.z_last);

  c.x_count = range_count(c.x_first, c.x_last);
  c.y_count = range_count(c.y_first, c.y_last);
  c.z_count = range_count(c.z_first, c.z_last);

  c.max_step = largest_positive_step(c);
  replace_missing_step(c.xstep, c.max_step);
  replace_missing_step(c.ystep, c.max_step);
  replace_missing_step(c.zstep, c.max_step);
}
