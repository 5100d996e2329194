#include "model/check.h"

#include <cstdint>
#include <cstdio>

#include "model/sim_config.h"

// Every test is written as the condition that sets it off, in a form that a
// NaN operand sets off too.

namespace {

constexpr double kLargeFrequencyHz = 1e10;
constexpr double kMinAnisotropy = -0.5;
constexpr double kMaxAnisotropy = 1.0;
constexpr double kMinPlainIndex = 1.0;  // an index below this only warns

void warn(const char *message) { printf("Warning: %s\n", message); }

int input_error(const char *message) {
  printf("Input error: %s\n", message);
  return 1;
}

void warn_outside(const SimConfig &c, const Vec3 &r, const char *message) {
  if (inside_volume(c, r)) return;
  warn(message);
  fprintf(stderr, "\tr = [ %f,%f,%f ]\n", r.x, r.y, r.z);
}

// The count is taken again from the ends: the record's count saturates, and
// a range one past the largest axis would otherwise seem to fit.
bool axis_illegal(int32_t first, int32_t last, int32_t nvox) {
  return first < 0 || int64_t{last} - first + 1 > nvox;
}

// Tests 8a to 8f for tissue type i; result as check_config's.
int check_tissue(const SimConfig &c, int i) {
  if (!(c.mus[i] < 0.0 || c.mus[i] > 0.0)) warn("Zero scattering coefficient");
  if (!(c.mus[i] >= 0.0)) return input_error("Non-physical scattering coefficient");
  if (!(c.mua[i] >= 0.0)) return input_error("Non-physical absorption coefficient");
  if (!(c.g[i] >= kMinAnisotropy && c.g[i] <= kMaxAnisotropy))
    return input_error("Non-physical anisotropy coefficient");
  if (!(c.n[i] > 0.0)) return input_error("Non-physical index of refraction");
  if (!(c.n[i] >= kMinPlainIndex))
    warn("Index of refraction < 1, I hope you know what you're doing!\n");
  return 0;
}

}  // namespace

bool inside_volume(const SimConfig &c, const Vec3 &r) {
  return r.x >= 0.0 && r.y >= 0.0 && r.z >= 0.0 &&
         r.x < c.nxvox * c.xstep && r.y < c.nyvox * c.ystep && r.z < c.nzvox * c.zstep;
}

int check_config() {
  const SimConfig &c = *cur_config;

  if (!(c.freq <= kLargeFrequencyHz && c.freq >= -kLargeFrequencyHz))
    printf("Warning: abnormally large frequency reqested (%f MHz)\n", c.freq * 1e-6);
  if (c.ngates <= 0 || !(c.gate_width > 0.0))
    return input_error("Non-causal time steps not allowed");
  if (c.xstep != c.ystep || c.xstep != c.zstep)
    return input_error("xstep == ystep == zstep required in this version");
  if (axis_illegal(c.x_first, c.x_last, c.nxvox)) return input_error("Illegal image size (X dimension)");
  if (axis_illegal(c.y_first, c.y_last, c.nyvox)) return input_error("Illegal image size (Y dimension)");
  if (axis_illegal(c.z_first, c.z_last, c.nzvox)) return input_error("Illegal image size (Z dimension)");
  if (c.ntissue >= MAXTISSUE) return input_error("Too many tissue types");
  for (int i = 1; i <= c.ntissue; ++i)
    if (check_tissue(c, i) != 0) return 1;
  if (c.nsrc <= 0) return input_error("No Source Specified");
  for (int j = 0; j < c.nsrc; ++j)
    warn_outside(c, c.src_pos[j], "Source located outside of image volume");
  for (int k = 0; k < c.ndet; ++k)
    warn_outside(c, c.det_pos[k], "Detector located outside of image volume");
  return 0;
}
