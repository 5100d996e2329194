#include "model/registration.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The block opens with this position; all three coordinates still at it
// means the block never gave one.
constexpr double kUnsetCoordinate = -998.0;
constexpr double kDetectorMaxNA = 1.0;
constexpr double kSourceMaxNA = 1.5707963267948966;  // pi/2
static_assert(MAXDET == 255, "the capacity messages below name 255");

bool position_unset(const Vec3 &p) {
  return p.x == kUnsetCoordinate && p.y == kUnsetCoordinate && p.z == kUnsetCoordinate;
}

double length(const Vec3 &v) {
  const double sum = v.x * v.x + v.y * v.y + v.z * v.z;
  // Squares of very large or very small components overflow or lose their
  // precision; hypot gives the true length there.
  const bool nonzero = v.x != 0.0 || v.y != 0.0 || v.z != 0.0;
  if (std::isinf(sum) || (nonzero && sum < std::numeric_limits<double>::min()))
    return std::hypot(v.x, v.y, v.z);
  return std::sqrt(sum);
}

Vec3 scaled(const Vec3 &v, double len) { return {v.x / len, v.y / len, v.z / len}; }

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
  const double len = length(dir);
  const int n = c.ndet;
  if (n >= MAXDET) return "Too many detectors (at most 255)";
  assert((n >= 0) && (n < MAXDET));
  if (position_unset(pos)) return "Detector position not defined\n";
  c.det_pos[n] = pos;
  c.det_dir[n] = len > 0.0 ? scaled(dir, len) : Vec3{0.0, 0.0, 0.0};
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
  const double len = length(dir);
  const int n = c.nsrc;
  if (n >= MAXDET) return "Too many sources (at most 255)";
  assert((n >= 0) && (n < MAXDET));
  if (position_unset(pos)) return "Source position not defined\n";
  c.src_pos[n] = pos;
  if (!(len > 0.0)) return "Source direction zeros or not defined\n";
  c.src_dir[n] = scaled(dir, len);
  if (radius < 0.0) return "Source radius negative or not defined";
  c.src_radius[n] = radius;
  if (na < 0.0) return "Source NA must be non-negative";
  if (na > kSourceMaxNA) return "Source NA too large";
  c.src_na[n] = na;
  c.nsrc = n + 1;
  return nullptr;
}
