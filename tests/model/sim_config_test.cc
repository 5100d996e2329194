#include "model/sim_config.h"
#include "tests/support/record.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "model/derive.h"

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

// reset_config must give back the bytes of a record cleared and set up
// afresh (padding included), whatever the readings before it wrote.
void expect_fresh(const SimConfig &c) {
  SimConfig *const in_use = cur_config;
  SimConfig fresh;
  fresh_record(fresh);
  cur_config = in_use;
  EXPECT_EQ(std::memcmp(&c, &fresh, sizeof c), 0);
}

// A reading that wrote every byte reset_config restores, for these counts:
// the single fields, seg_file, the flags and each table's slots up to and
// at its count. A slot that reset_config misses keeps the pattern.
void write_all_it_restores(SimConfig &c, int32_t ntissue, int32_t ndet, int32_t nsrc) {
  constexpr unsigned char kPattern = 0xa5;
  unsigned char *bytes = reinterpret_cast<unsigned char *>(&c);
  std::memset(bytes, kPattern, offsetof(SimConfig, mus));
  std::memset(bytes + offsetof(SimConfig, ndet), kPattern, offsetof(SimConfig, det_pos) - offsetof(SimConfig, ndet));
  std::memset(bytes + offsetof(SimConfig, nsrc), kPattern, offsetof(SimConfig, src_pos) - offsetof(SimConfig, nsrc));
  std::memset(bytes + offsetof(SimConfig, gen_twopt), kPattern, sizeof c - offsetof(SimConfig, gen_twopt));
  const int tissues = ntissue < MAXTISSUE - 1 ? ntissue + 1 : MAXTISSUE;
  for (double *table : {c.mus, c.mua, c.g, c.n}) std::memset(table, kPattern, tissues * sizeof *table);
  const auto probes = [&](int32_t count, Vec3 *pos, Vec3 *dir, double *radius, double *na) {
    const int slots = count < MAXDET - 1 ? count + 1 : MAXDET;
    std::memset(pos, kPattern, slots * sizeof *pos);
    std::memset(dir, kPattern, slots * sizeof *dir);
    std::memset(radius, kPattern, slots * sizeof *radius);
    std::memset(na, kPattern, slots * sizeof *na);
  };
  probes(ndet, c.det_pos, c.det_dir, c.det_radius, c.det_na);
  probes(nsrc, c.src_pos, c.src_dir, c.src_radius, c.src_na);
  c.ntissue = ntissue;
  c.ndet = ndet;
  c.nsrc = nsrc;
}

TEST(ResetConfig, RestoresEveryByteAReadingCanWrite) {
  struct Counts {
    int32_t ntissue, ndet, nsrc;
  };
  const Counts cases[] = {
      {0, 0, 0}, {1, 1, 1}, {3, 0, 2}, {MAXTISSUE - 2, MAXDET - 2, MAXDET - 1},
      {MAXTISSUE - 1, MAXDET, MAXDET}, {MAXTISSUE, MAXDET, 0}, {INT32_MAX, MAXDET, MAXDET},
  };
  SimConfig c;
  fresh_record(c);
  for (const Counts &k : cases) {
    SCOPED_TRACE(testing::Message() << k.ntissue << " tissues, " << k.ndet << " detectors, " << k.nsrc << " sources");
    write_all_it_restores(c, k.ntissue, k.ndet, k.nsrc);
    reset_config(c);
    expect_fresh(c);
  }
}

// Readings made the way the statement effects and the registration make
// them, rejected blocks among them, one after another on one record.
TEST(ResetConfig, UndoesReadingsInAnyOrder) {
  const std::string longest_name(SEG_FILE_SIZE - 1, 'x');
  const std::vector<std::function<void(SimConfig &)>> readings = {
      [](SimConfig &c) { typical_record(c); derive_config(); },
      [&](SimConfig &c) {  // every slot taken, and more asked for
        for (int i = 0; i < MAXTISSUE + 5; ++i) add_tissue(1, 2, 0.5, 1.4);
        for (int k = 0; k <= MAXDET; ++k) {
          add_detector({1, 1, 1}, {0, 0, 1}, 1, 0.5);
          add_source({2, 2, 2}, {0, 1, 0}, 0, 0);
        }
        std::memcpy(c.seg_file, longest_name.c_str(), SEG_FILE_SIZE);  // the name and its NUL
        c.gen_twopt = c.source_move = c.exact_exit_time = c.mirror = c.matlab_order = c.detector_move =
            c.exiting_move = 1;
      },
      [](SimConfig &) {  // blocks rejected after some of their parts were stored
        add_detector({1, 1, 1}, {0, 0, 1}, 1, 0.5);
        add_detector({3, 3, 3}, {0, 0, 1}, 0, 0.5);
        add_source({4, 4, 4}, {1, 0, 0}, 0.5, 2.0);
      },
      [](SimConfig &c) {  // the tissue count held at its end
        c.ntissue = INT32_MAX - 1;
        add_tissue(1, 2, 0.5, 1.4);
        add_tissue(1, 2, 0.5, 1.4);
        c.nphotons = INT32_MAX;
        c.x_first = 3;
        c.x_last = 5;
        derive_config();
      },
      [](SimConfig &) {},
  };
  SimConfig c;
  fresh_record(c);
  for (size_t r = 0; r < readings.size(); ++r) {
    SCOPED_TRACE(testing::Message() << "reading " << r);
    readings[r](c);
    reset_config(c);
    expect_fresh(c);
  }
}

}  // namespace
