// The configuration record of one simulation run, and its defaults.
#pragma once

#include <cstdint>

inline constexpr int MAXTISSUE = 127;  // tissue slots; slot 0 is never filled
inline constexpr int MAXDET = 255;     // source slots, and detector slots
inline constexpr int SEG_FILE_SIZE = 1024;  // bytes of seg_file, NUL included
// x_first and x_last (and y, z) both at this: no range given, the whole axis.
inline constexpr int32_t NO_INDEX = -1;
// A value not given: a voxel size, and in a block being read a tissue
// property or the probe radius.
inline constexpr double NOT_GIVEN = -1.0;
// What an empty tissue slot holds, and every part of an empty source or
// detector slot.
inline constexpr double NO_TISSUE = -999.0;
inline constexpr double NO_PROBE = NOT_GIVEN;

struct Vec3 {
  double x, y, z;
};

// A plain record: no pointers, no heap storage. All zero bytes is its
// cleared state; init_config then installs the defaults and sentinels.
struct SimConfig {
  int32_t nphotons;
  int32_t seed;
  double c0;
  double freq;
  double max_step;
  double xstep;
  double ystep;
  double zstep;
  int32_t nxvox;
  int32_t x_first;
  int32_t x_last;
  int32_t x_count;
  int32_t nyvox;
  int32_t y_first;
  int32_t y_last;
  int32_t y_count;
  int32_t nzvox;
  int32_t z_first;
  int32_t z_last;
  int32_t z_count;
  double start_time;
  double gate_width;
  int32_t ngates;
  char seg_file[SEG_FILE_SIZE];
  int32_t ntissue;
  double mus[MAXTISSUE];
  double mua[MAXTISSUE];
  double g[MAXTISSUE];
  double n[MAXTISSUE];
  int32_t ndet;
  Vec3 det_pos[MAXDET];
  Vec3 det_dir[MAXDET];
  double det_radius[MAXDET];
  double det_na[MAXDET];
  int32_t nsrc;
  Vec3 src_pos[MAXDET];
  Vec3 src_dir[MAXDET];
  double src_radius[MAXDET];
  double src_na[MAXDET];
  uint8_t gen_twopt;
  uint8_t source_move;
  uint8_t exact_exit_time;
  uint8_t mirror;
  uint8_t matlab_order;
  uint8_t detector_move;
  uint8_t exiting_move;
};

// The record being filled; set by read_config.
extern SimConfig *cur_config;

// Installs the defaults over the cleared record that cur_config designates.
void init_config();

// Brings a record that init_config set up, and that a reading has filled
// since, back to the very bytes that clearing and init_config give. Only
// what a reading can have written is restored: the single fields, seg_file,
// and each table's slots up to its count, together with the slot at the
// count, which a rejected source or detector may have written in part.
// Reusing one record this way costs a fraction of clearing it whole.
void reset_config(SimConfig &c);
