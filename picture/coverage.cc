#include "picture/coverage.h"

#include <cmath>
#include <utility>

namespace picture {
namespace {

// Cells along one axis at most: a picture's slot is a few hundred pixels.
constexpr int kMaxCells = 4096;
// Discs are marked only where their coordinates keep a pixel's fraction
// exact enough for the margin below.
constexpr double kMaxCoordinate = 1e6;

int cells_along(double length) {
  const double n = std::ceil(length);
  return n >= 1 && n <= kMaxCells ? static_cast<int>(n) : n > kMaxCells ? kMaxCells : 0;
}

// The edges of cells along an axis lie on the integers origin, origin + 1,
// ..., origin + n, so that the edge next to a coordinate is its floor or
// its ceiling, with no rounding between.
struct Edges {
  int origin, n;

  // The floor of v, within [origin - 1, origin + n + 1]; NaN gives `nan`.
  int floor_near(double v, int nan) const {
    const int lo = origin - 1, hi = origin + n + 1;
    if (v >= hi) return hi;
    if (v > lo) {
      const int i = static_cast<int>(v);
      return i - (i > v);
    }
    return v <= lo ? lo : nan;
  }
  int ceil_near(double v, int nan) const {
    const int lo = origin - 1, hi = origin + n + 1;
    if (v <= lo) return lo;
    if (v < hi) {
      const int i = static_cast<int>(v);
      return i + (i < v);
    }
    return v >= hi ? hi : nan;
  }
  int clamp(int k, int lo, int hi) const { return k < lo ? lo : k > hi ? hi : k; }

  // The first cell whose low edge lies above v (at or above, unless
  // kStrict); n when none does.
  template <bool kStrict>
  int first_from(double v) const {
    const int edge = kStrict ? floor_near(v, origin + n) + 1 : ceil_near(v, origin + n);
    return clamp(edge - origin, 0, n);
  }
  // The last cell whose high edge lies below v (at or below, unless
  // kStrict); -1 when none does.
  template <bool kStrict>
  int last_to(double v) const {
    const int edge = kStrict ? ceil_near(v, origin) - 1 : floor_near(v, origin);
    return clamp(edge - origin - 1, -1, n - 1);
  }
  double at(int k) const { return origin + k; }
};

// The integer at or below v, for a coordinate of a finite area.
int origin_of(double v) { return std::isfinite(v) && std::fabs(v) < kMaxCoordinate ? static_cast<int>(std::floor(v)) : 0; }

}  // namespace

Coverage::Coverage(const Box &area)
    : x0_(origin_of(area.x0)), y0_(origin_of(area.y0)), nx_(cells_along(area.x1 - x0_)),
      ny_(cells_along(area.y1 - y0_)), lo_x_(x0_), lo_y_(y0_), hi_x_(x0_ + nx_), hi_y_(y0_ + ny_), words_(static_cast<std::size_t>(nx_ + 63) / 64),
      rows_(words_ * static_cast<std::size_t>(ny_), 0) {}

void Coverage::cover(const Box &b) {
  const Edges ex{x0_, nx_}, ey{y0_, ny_};
  const int i0 = ex.first_from<true>(b.x0), i1 = ex.last_to<true>(b.x1);
  const int j0 = ey.first_from<true>(b.y0), j1 = ey.last_to<true>(b.y1);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) mark(i, j);
}

void Coverage::cover(const Disc &d) {
  if (!(std::fabs(d.c.x) < kMaxCoordinate && std::fabs(d.c.y) < kMaxCoordinate && d.r > 0 && d.r < kMaxCoordinate))
    return;
  // A cell lies inside when its farthest corner does, by a margin that the
  // rounding of overlap()'s own arithmetic cannot eat.
  const double inside = d.r * (1 - 1e-9) - 1e-6;
  if (inside <= 0) return;
  const Edges ex{x0_, nx_}, ey{y0_, ny_};
  const int i0 = ex.first_from<true>(d.c.x - d.r), i1 = ex.last_to<true>(d.c.x + d.r);
  const int j0 = ey.first_from<true>(d.c.y - d.r), j1 = ey.last_to<true>(d.c.y + d.r);
  for (int j = j0; j <= j1; ++j) {
    const double fy = std::fmax(std::fabs(ey.at(j) - d.c.y), std::fabs(ey.at(j + 1) - d.c.y));
    for (int i = i0; i <= i1; ++i) {
      const double fx = std::fmax(std::fabs(ex.at(i) - d.c.x), std::fabs(ex.at(i + 1) - d.c.x));
      if (fx * fx + fy * fy < inside * inside) mark(i, j);
    }
  }
}

void Coverage::seal() {
  bands_ = rows_;
  for (int k = 1; k < kBand; ++k)
    for (std::size_t j = 0; j + static_cast<std::size_t>(k) < static_cast<std::size_t>(ny_); ++j)
      for (std::size_t w = 0; w < words_; ++w) bands_[j * words_ + w] |= rows_[(j + static_cast<std::size_t>(k)) * words_ + w];
}

const std::uint64_t *Coverage::make_stripe(int rows) const {
  // Only rows from which a box of that height stays in the area start one.
  const std::size_t starts = rows <= ny_ ? static_cast<std::size_t>(ny_ - rows + 1) : 0;
  std::vector<std::uint64_t> s(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(starts * words_));
  for (int k = 1; k < rows; ++k)
    for (std::size_t j = 0; j < starts; ++j)
      for (std::size_t w = 0; w < words_; ++w) s[j * words_ + w] |= rows_[(j + static_cast<std::size_t>(k)) * words_ + w];
  // Never empty, so that it is made once.
  if (s.empty()) s.push_back(0);
  stripes_[static_cast<std::size_t>(rows)] = std::move(s);
  return stripes_[static_cast<std::size_t>(rows)].data();
}

bool Coverage::holds_covered_in_cells(int i0, int j0, int i1, int j1) const {
  return i0 <= i1 && j0 <= j1 && any_marked(i0, j0, i1, j1);
}

bool Coverage::holds_covered_anywhere(const Box &b) const {
  const Edges ex{x0_, nx_}, ey{y0_, ny_};
  const int i0 = ex.first_from<false>(b.x0), i1 = ex.last_to<false>(b.x1);
  const int j0 = ey.first_from<false>(b.y0), j1 = ey.last_to<false>(b.y1);
  return i0 <= i1 && j0 <= j1 && any_marked(i0, j0, i1, j1);
}

}  // namespace picture
