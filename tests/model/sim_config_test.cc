#include "model/sim_config.h"
#include "tests/support/record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

static_assert(std::is_trivially_copyable_v<SimConfig> && std::is_standard_layout_v<SimConfig>,
              "the record is cleared by filling it with zero bytes");

using InitConfig = FreshRecord;

TEST_F(InitConfig, InstallsScalarDefaults) {
  EXPECT_EQ(config.c0, 299792458000.0);
  EXPECT_EQ(config.xstep, -1.0);
  EXPECT_EQ(config.ystep, -1.0);
  EXPECT_EQ(config.zstep, -1.0);
  EXPECT_STREQ(config.seg_file, "");
  for (int32_t v : {config.x_first, config.x_last, config.y_first, config.y_last,
                    config.z_first, config.z_last})
    EXPECT_EQ(v, -1);
  EXPECT_EQ(config.ntissue, 0);
  EXPECT_EQ(config.nsrc, 0);
  EXPECT_EQ(config.ndet, 0);
}

TEST_F(InitConfig, FillsEverySlotWithItsSentinel) {
  for (int i = 0; i < MAXTISSUE; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(config.mus[i], -999.0);
    EXPECT_EQ(config.mua[i], -999.0);
    EXPECT_EQ(config.g[i], -999.0);
    EXPECT_EQ(config.n[i], -999.0);
  }
  for (int k = 0; k < MAXDET; ++k) {
    SCOPED_TRACE(k);
    for (const Vec3 *v : {&config.det_pos[k], &config.det_dir[k], &config.src_pos[k], &config.src_dir[k]}) {
      EXPECT_EQ(v->x, -1.0);
      EXPECT_EQ(v->y, -1.0);
      EXPECT_EQ(v->z, -1.0);
    }
    EXPECT_EQ(config.det_radius[k], -1.0);
    EXPECT_EQ(config.det_na[k], -1.0);
    EXPECT_EQ(config.src_radius[k], -1.0);
    EXPECT_EQ(config.src_na[k], -1.0);
  }
}

// Once the installed fields are zeroed again, nothing else may differ from
// the cleared record: every other field keeps the zero of the clearing.
TEST_F(InitConfig, LeavesEveryOtherByteCleared) {
  SimConfig rest;
  std::memcpy(&rest, &config, sizeof rest);  // padding included
  rest.c0 = rest.xstep = rest.ystep = rest.zstep = 0.0;
  rest.x_first = rest.x_last = rest.y_first = rest.y_last = rest.z_first = rest.z_last = 0;
  std::memset(rest.mus, 0, sizeof rest.mus);
  std::memset(rest.mua, 0, sizeof rest.mua);
  std::memset(rest.g, 0, sizeof rest.g);
  std::memset(rest.n, 0, sizeof rest.n);
  std::memset(rest.det_pos, 0, sizeof rest.det_pos);
  std::memset(rest.det_dir, 0, sizeof rest.det_dir);
  std::memset(rest.det_radius, 0, sizeof rest.det_radius);
  std::memset(rest.det_na, 0, sizeof rest.det_na);
  std::memset(rest.src_pos, 0, sizeof rest.src_pos);
  std::memset(rest.src_dir, 0, sizeof rest.src_dir);
  std::memset(rest.src_radius, 0, sizeof rest.src_radius);
  std::memset(rest.src_na, 0, sizeof rest.src_na);

  SimConfig cleared;
  std::memset(&cleared, 0, sizeof cleared);
  EXPECT_EQ(std::memcmp(&rest, &cleared, sizeof rest), 0);
}

}  // namespace
