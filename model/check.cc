#include "model/check.h"

#include <cstdint>
#include <cstdio>

#include "model/report_streams.h"
#include "model/sim_config.h"

// Every test is written as the condition that sets it off, in a form that a
// NaN operand sets off too.

namespace {

constexpr double kLargeFrequencyHz = 1e10;
constexpr double kMinAnisotropy = -0.5;
constexpr double kMaxAnisotropy = 1.0;
constexpr double kMinPlainIndex = 1.0;  // an index below this only warns

bool converter_report(const Finding &f) {
  const SimConfig &c = *cur_config;
  if (f.error) {
    fprintf(report_out(), "Input error: %s\n", f.message);
    return false;
  }
  switch (f.check) {
    case Check::frequency_size:
      fprintf(report_out(), "Warning: abnormally large frequency reqested (%f MHz)\n", c.freq * 1e-6);
      break;
    case Check::source_inside:
    case Check::detector_inside: {
      const Vec3 &r = f.check == Check::source_inside ? c.src_pos[f.index] : c.det_pos[f.index];
      fprintf(report_out(), "Warning: %s\n", f.message);
      fprintf(report_err(), "\tr = [ %f,%f,%f ]\n", r.x, r.y, r.z);
      break;
    }
    default:
      fprintf(report_out(), "Warning: %s\n", f.message);
  }
  return true;
}

// One validation run: whether an error was found. Each report's result:
// whether validation goes on.
struct Run {
  bool failed = false;
  bool warn(Check check, int index, const char *message) {
    return check_policy->report({check, index, false, message});
  }
  bool fail(Check check, int index, const char *message) {
    failed = true;
    return check_policy->report({check, index, true, message});
  }
};

// The count is taken again from the ends: the record's count saturates, and
// a range one past the largest axis would otherwise seem to fit.
bool axis_illegal(int32_t first, int32_t last, int32_t nvox) {
  return first < 0 || int64_t{last} - first + 1 > nvox;
}

// The checks of tissue type i; result: whether validation goes on.
bool check_tissue(Run &run, const SimConfig &c, int i) {
  if (!(c.mus[i] < 0.0 || c.mus[i] > 0.0) && !run.warn(Check::tissue_scattering_zero, i, "Zero scattering coefficient"))
    return false;
  if (!(c.mus[i] >= 0.0) && !run.fail(Check::tissue_scattering, i, "Non-physical scattering coefficient"))
    return false;
  if (!(c.mua[i] >= 0.0) && !run.fail(Check::tissue_absorption, i, "Non-physical absorption coefficient"))
    return false;
  if (!(c.g[i] >= kMinAnisotropy && c.g[i] <= kMaxAnisotropy) &&
      !run.fail(Check::tissue_anisotropy, i, "Non-physical anisotropy coefficient"))
    return false;
  if (!(c.n[i] > 0.0)) return run.fail(Check::tissue_index, i, "Non-physical index of refraction");
  if (!(c.n[i] >= kMinPlainIndex))
    return run.warn(Check::tissue_index_below_one, i, "Index of refraction < 1, I hope you know what you're doing!\n");
  return true;
}

// All checks in order, up to the first whose report ends validation.
void run_checks(Run &run, const SimConfig &c) {
  if (!(c.freq <= kLargeFrequencyHz && c.freq >= -kLargeFrequencyHz) &&
      !run.warn(Check::frequency_size, -1, "abnormally large frequency reqested"))
    return;
  if ((c.ngates <= 0 || !(c.gate_width > 0.0)) &&
      !run.fail(Check::time_gates, -1, "Non-causal time steps not allowed"))
    return;
  if ((c.xstep != c.ystep || c.xstep != c.zstep) &&
      !run.fail(Check::equal_voxel_sizes, -1, "xstep == ystep == zstep required in this version"))
    return;
  if (axis_illegal(c.x_first, c.x_last, c.nxvox) &&
      !run.fail(Check::image_range_x, -1, "Illegal image size (X dimension)"))
    return;
  if (axis_illegal(c.y_first, c.y_last, c.nyvox) &&
      !run.fail(Check::image_range_y, -1, "Illegal image size (Y dimension)"))
    return;
  if (axis_illegal(c.z_first, c.z_last, c.nzvox) &&
      !run.fail(Check::image_range_z, -1, "Illegal image size (Z dimension)"))
    return;
  // Beyond the tables there are no tissue types to test.
  if (c.ntissue >= MAXTISSUE) {
    if (!run.fail(Check::tissue_count, -1, "Too many tissue types")) return;
  } else {
    for (int i = 1; i <= c.ntissue; ++i)
      if (!check_tissue(run, c, i)) return;
  }
  if (c.nsrc <= 0 && !run.fail(Check::source_given, -1, "No Source Specified")) return;
  for (int j = 0; j < c.nsrc; ++j)
    if (!inside_volume(c, c.src_pos[j]) && !run.warn(Check::source_inside, j, "Source located outside of image volume"))
      return;
  for (int k = 0; k < c.ndet; ++k)
    if (!inside_volume(c, c.det_pos[k]) &&
        !run.warn(Check::detector_inside, k, "Detector located outside of image volume"))
      return;
}

}  // namespace

const CheckPolicy kConverterChecks = {converter_report};
const CheckPolicy *check_policy = &kConverterChecks;

bool inside_volume(const SimConfig &c, const Vec3 &r) {
  return r.x >= 0.0 && r.y >= 0.0 && r.z >= 0.0 &&
         r.x < c.nxvox * c.xstep && r.y < c.nyvox * c.ystep && r.z < c.nzvox * c.zstep;
}

int check_config() {
  Run run;
  run_checks(run, *cur_config);
  return run.failed ? 1 : 0;
}
