// Validation of a completed record.
#pragma once

#include "model/sim_config.h"

// The checks of validation, in the order they run.
enum class Check {
  frequency_size,         // warning: the frequency beyond 10 GHz either way
  time_gates,             // at least one gate, of positive width
  equal_voxel_sizes,      // xstep == ystep == zstep
  image_range_x,          // the index range fits the voxel count, per axis
  image_range_y,
  image_range_z,
  tissue_count,           // fewer tissue types than the tables hold
  tissue_scattering_zero, // warning, per tissue type
  tissue_scattering,      // mus >= 0
  tissue_absorption,      // mua >= 0
  tissue_anisotropy,      // -0.5 <= g <= 1
  tissue_index,           // n > 0
  tissue_index_below_one, // warning
  source_given,           // at least one source
  source_inside,          // warning, per source: inside the image volume
  detector_inside,        // warning, per detector
};

// One check that failed: the tissue type (from 1) or probe (from 0) it
// concerns, -1 for the record as a whole; the language's message.
struct Finding {
  Check check;
  int index;
  bool error;
  const char *message;
};

// How a failed check is reported, and whether validation goes on.
struct CheckPolicy {
  // Result: true when the remaining checks still run.
  bool (*report)(const Finding &finding);
};

// The converter's: warnings printed as "Warning: ...", the first error as
// "Input error: ..." and nothing after it.
extern const CheckPolicy kConverterChecks;
// The policy in force; kConverterChecks unless a program installs another.
extern const CheckPolicy *check_policy;

// Validates the record that cur_config designates under check_policy.
// Result: 0 when valid, 1 after reporting an error.
int check_config();

// The volume test behind the outside-of-image-volume warnings: 0 <= r < the
// voxel count times the voxel size along every axis.
bool inside_volume(const SimConfig &c, const Vec3 &r);
