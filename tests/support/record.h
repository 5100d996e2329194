// Records for the model and writer tests, built the way read_config builds
// them: cleared, defaults installed, then filled through the registration.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "model/registration.h"
#include "model/sim_config.h"

// Clears c, points cur_config at it and installs the defaults.
inline void fresh_record(SimConfig &c) {
  std::memset(&c, 0, sizeof c);
  cur_config = &c;
  init_config();
}

// The typical file as parsed: 1000 photons, seed 17, head.bin, 100 MHz,
// 5 gates of 1e-10 s, 10 x 10 x 10 voxels of size 1, one tissue type,
// a source at (1, 2, 0) along (0, 0, 2), a detector at (5, 5, 0) of radius 1.
inline void typical_record(SimConfig &c) {
  fresh_record(c);
  c.nphotons = 1000;
  c.seed = 17;
  std::strcpy(c.seg_file, "head.bin");
  c.freq = 100.0;
  c.gate_width = 1e-10;
  c.ngates = 5;
  c.xstep = 1.0;
  c.nxvox = c.nyvox = c.nzvox = 10;
  add_tissue(10.0, 0.01, 0.9, 1.37);
  ASSERT_EQ(add_source({1, 2, 0}, {0, 0, 2}, 0.0, 0.0), nullptr);
  ASSERT_EQ(add_detector({5, 5, 0}, {0, 0, 0}, 1.0, 1.0), nullptr);
}

// A fixture holding one fresh record.
class FreshRecord : public ::testing::Test {
 protected:
  void SetUp() override { fresh_record(config); }
  SimConfig config;
};
