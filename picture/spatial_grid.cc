#include "picture/spatial_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace picture {
namespace {

// Cells along one axis at most: a picture's slot needs a few dozen.
constexpr int kMaxCells = 1024;

int cells_along(double length, double cell) {
  const double n = std::ceil(length / cell);
  return n >= 1 && n <= kMaxCells ? static_cast<int>(n) : n > kMaxCells ? kMaxCells : 1;
}

// The cell at v, measured in cells from the first, clamped to the n cells;
// a value that is not a number gives `nan`.
int cell_of(double v, int n, int nan) {
  if (v >= n - 1) return n - 1;
  if (v > 0) return static_cast<int>(v);
  return v <= 0 ? 0 : nan;
}

}  // namespace

SpatialGrid::SpatialGrid(const Box &area, double cell)
    : x0_(area.x0), y0_(area.y0), cell_(cell), per_cell_(1 / cell),
      nx_(cells_along(area.x1 - area.x0, cell)), ny_(cells_along(area.y1 - area.y0, cell)),
      head_(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_), -1) {
  if (!std::isfinite(x0_)) x0_ = 0;
  if (!std::isfinite(y0_)) y0_ = 0;
}

SpatialGrid::Span SpatialGrid::span_anywhere(const Box &b) const {
  double xa = (b.x0 - x0_) * per_cell_, xb = (b.x1 - x0_) * per_cell_;
  double ya = (b.y0 - y0_) * per_cell_, yb = (b.y1 - y0_) * per_cell_;
  // A box given corner to corner the wrong way round still meets what lies
  // between its coordinates; one that is not a number, everything along
  // that axis.
  if (xb < xa) std::swap(xa, xb);
  if (yb < ya) std::swap(ya, yb);
  const bool x_nan = std::isnan(xa) || std::isnan(xb), y_nan = std::isnan(ya) || std::isnan(yb);
  return {cell_of(x_nan ? -1 : xa, nx_, 0), cell_of(y_nan ? -1 : ya, ny_, 0),
          cell_of(x_nan ? nx_ : xb, nx_, nx_ - 1), cell_of(y_nan ? ny_ : yb, ny_, ny_ - 1)};
}

void SpatialGrid::insert(const Box &b, std::uint32_t item) {
  const Span s = span(b);
  for (int j = s.j0; j <= s.j1; ++j)
    for (int i = s.i0; i <= s.i1; ++i) {
      std::int32_t &head = head_[static_cast<std::size_t>(j * nx_ + i)];
      entries_.push_back({item, head, static_cast<std::int16_t>(s.i0), static_cast<std::int16_t>(s.j0)});
      head = static_cast<std::int32_t>(entries_.size() - 1);
    }
}

void SpatialGrid::clear() {
  std::fill(head_.begin(), head_.end(), -1);
  entries_.clear();
}

}  // namespace picture
