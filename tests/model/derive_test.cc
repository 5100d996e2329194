/*
 * Checks how derive_config completes a record in place: frequency to hertz, missing voxel sizes,
 * and range ends with their counts. Each case starts from a fresh record, sets the raw fields,
 * derives once and compares exactly. No error is expected from odd input; it is carried through or
 * saturated, and check_config judges it later.
 */
#include "model/derive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "model/sim_config.h"
#include "tests/support/record.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

using Derive = FreshRecord;

TEST_F(Derive, FrequencyBecomesHertz) {
  config.freq = 100.0;
  derive_config();
  EXPECT_EQ(config.freq, 100000000.0);
}

// A size counts as given only if it is above zero, which NaN is not. For 0, 3, 1 the largest is 3,
// so x becomes 3 while z keeps its 1.
TEST_F(Derive, MissingVoxelSizesTakeTheLargestGiven) {
  const struct {
    const char *name;
    double x, y, z;        // as read; -1 is the default of a size not given
    double want_x, want_y, want_z, want_max;
  } cases[] = {
      {"none_given", -1, -1, -1, 1, 1, 1, 1},
      {"only_z", -1, -1, 0.5, 0.5, 0.5, 0.5, 0.5},
      {"negative_counts_as_missing", -3, 2, 2, 2, 2, 2, 2},
      {"zero_counts_as_missing", 0, 3, 1, 3, 3, 1, 3},
      {"unequal_kept", 1, 2, -1, 1, 2, 2, 2},
      {"nan_counts_as_missing", kNaN, 2, 2, 2, 2, 2, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture runs SetUp once per test, so the loop calls it again to keep one case's derived
    // values out of the next.
    SetUp();
    config.xstep = c.x;
    config.ystep = c.y;
    config.zstep = c.z;
    derive_config();
    EXPECT_EQ(config.xstep, c.want_x);
    EXPECT_EQ(config.ystep, c.want_y);
    EXPECT_EQ(config.zstep, c.want_z);
    EXPECT_EQ(config.max_step, c.want_max);
  }
}

// Pointers to members let one table of cases run on all three axes.
struct Axis {
  const char *name;
  int32_t SimConfig::*nvox;
  int32_t SimConfig::*first;
  int32_t SimConfig::*last;
  int32_t SimConfig::*count;
};

const Axis kAxes[] = {
    {"x", &SimConfig::nxvox, &SimConfig::x_first, &SimConfig::x_last, &SimConfig::x_count},
    {"y", &SimConfig::nyvox, &SimConfig::y_first, &SimConfig::y_last, &SimConfig::y_count},
    {"z", &SimConfig::nzvox, &SimConfig::z_first, &SimConfig::z_last, &SimConfig::z_count},
};

// Only a range with both ends at -1 is filled in. The count is last - first + 1, so 9 to 5 gives
// -3, and -1 to 5 gives 7.
TEST_F(Derive, RangesNotGivenCoverTheAxis) {
  const struct {
    const char *name;
    int32_t nvox, first, last;
    int32_t want_first, want_last, want_count;
  } cases[] = {
      {"not_given", 10, -1, -1, 0, 9, 10},
      {"no_voxels", 0, -1, -1, 0, -1, 0},
      {"given", 6, 5, 9, 5, 9, 5},
      {"reversed", 6, 9, 5, 9, 5, -3},
      {"one_end_unset_first", 6, -1, 5, -1, 5, 7},
      {"one_end_unset_last", 6, 5, -1, 5, -1, -5},
      // Values at the ends of the int32 range saturate instead of wrapping.
      {"smallest_voxel_count", kMin, -1, -1, 0, kMin, kMin + 1},
      {"count_above_range", 10, 0, kMax, 0, kMax, kMax},
      {"count_below_range", 10, kMax, kMin, kMax, kMin, kMin},
  };
  for (const Axis &axis : kAxes) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(axis.name) + ": " + c.name);
      SetUp();
      config.*axis.nvox = c.nvox;
      config.*axis.first = c.first;
      config.*axis.last = c.last;
      derive_config();
      EXPECT_EQ(config.*axis.first, c.want_first);
      EXPECT_EQ(config.*axis.last, c.want_last);
      EXPECT_EQ(config.*axis.count, c.want_count);
    }
  }
}

}  // namespace
