// Validation of a completed record.
#pragma once

#include "model/sim_config.h"

// Validates the record that cur_config designates. Warnings are printed and
// the tests go on; the first error is printed and ends them.
// Result: 0 when valid, 1 after reporting an error.
int check_config();

// The volume test behind the outside-of-image-volume warnings: 0 <= r < the
// voxel count times the voxel size along every axis.
bool inside_volume(const SimConfig &c, const Vec3 &r);
