#include "model/registration.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kDetectorMaxNA = 1.0;
constexpr double kSourceMaxNA = 1.5707963267948966;  // pi/2
static_assert(MAXDET == 255, "the capacity messages below name 255");

bool is_finite(const Vec3 &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool is_zero(const Vec3 &v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

Vec3 scaled(const Vec3 &v, double len) { return {v.x / len, v.y / len, v.z / len}; }

// The unit vector of a finite, non-zero v.
Vec3 unit(const Vec3 &v) {
  const double sum = v.x * v.x + v.y * v.y + v.z * v.z;
  if (std::isnormal(sum)) return scaled(v, std::sqrt(sum));
  // The squares overflow or lose their precision: bring the largest
  // magnitude to 1 first, so that neither can happen.
  const double largest = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
  const Vec3 w = scaled(v, largest);
  return scaled(w, std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z));
}

}  // namespace

void add_tissue(double mus, double mua, double g, double n) {
  SimConfig &c = *cur_config;
  // Saturates rather than wraps, so a huge count still fails validation.
  if (c.ntissue < std::numeric_limits<int32_t>::max()) ++c.ntissue;
  if (c.ntissue >= MAXTISSUE) return;
  c.mus[c.ntissue] = mus;
  c.mua[c.ntissue] = mua;
  c.g[c.ntissue] = g;
  c.n[c.ntissue] = n;
}

const char *add_detector(const Vec3 &pos, const Vec3 &dir, double radius, double na) {
  SimConfig &c = *cur_config;
  const int n = c.ndet;
  if (n >= MAXDET) return "Too many detectors (at most 255)";
  assert((n >= 0) && (n < MAXDET));  // GCOVR_EXCL_BR_LINE: a failing assert aborts; the line above rules it out
  if (position_unset(pos)) return "Detector position not defined\n";
  c.det_pos[n] = pos;
  if (!is_finite(dir)) return "Detector direction not finite";
  c.det_dir[n] = is_zero(dir) ? Vec3{0.0, 0.0, 0.0} : unit(dir);
  if (!(radius > 0.0)) return "Detector radius non-positive or not defined";
  c.det_radius[n] = radius;
  if (na < 0.0) return "Detector NA must be non-negative";
  if (na > kDetectorMaxNA) return "Detector NA too large";
  c.det_na[n] = na;
  c.ndet = n + 1;
  return nullptr;
}

const char *add_source(const Vec3 &pos, const Vec3 &dir, double radius, double na) {
  SimConfig &c = *cur_config;
  const int n = c.nsrc;
  if (n >= MAXDET) return "Too many sources (at most 255)";
  assert((n >= 0) && (n < MAXDET));  // GCOVR_EXCL_BR_LINE: a failing assert aborts; the line above rules it out
  if (position_unset(pos)) return "Source position not defined\n";
  c.src_pos[n] = pos;
  if (!is_finite(dir)) return "Source direction not finite";
  if (is_zero(dir)) return "Source direction zeros or not defined\n";
  c.src_dir[n] = unit(dir);
  if (radius < 0.0) return "Source radius negative or not defined";
  c.src_radius[n] = radius;
  if (na < 0.0) return "Source NA must be non-negative";
  if (na > kSourceMaxNA) return "Source NA too large";
  c.src_na[n] = na;
  c.nsrc = n + 1;
  return nullptr;
}
