// What a block makes of a direction, for front ends that write one back
// (the Python module's to_config()).
#include <cmath>

#include "core/clean_state.h"
#include "core/lumen.h"
#include "model/registration.h"
#include "model/sim_config.h"

namespace lumen {

bool unit_direction(const double (&dir)[3], double (&unit)[3]) {
  if (!std::isfinite(dir[0]) || !std::isfinite(dir[1]) || !std::isfinite(dir[2])) return false;
  CleanReading clean;
  static SimConfig scratch;  // large: kept off the stack
  scratch.ndet = 0;
  SimConfig *const before = cur_config;
  cur_config = &scratch;
  // A detector takes any finite direction, the zero one too.
  const char *refused = add_detector({0.0, 0.0, 0.0}, {dir[0], dir[1], dir[2]}, 1.0, 0.0);
  cur_config = before;
  if (refused != nullptr) return false;
  const Vec3 &u = scratch.det_dir[0];
  unit[0] = u.x;
  unit[1] = u.y;
  unit[2] = u.z;
  return true;
}

}  // namespace lumen
