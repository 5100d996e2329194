// A uniform grid of square cells over a box, for asking whether any object
// near a box passes a test: label placement asks that for each place it
// tries, and the grid lets it look only at the objects in the cells the box
// touches instead of at every object drawn.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "picture/pixel_geometry.h"

namespace picture {

// The box that holds a segment; a coordinate that is not a number makes
// its axis not a number (std::min and std::max would drop it).
inline Box bounds(const Segment &s) {
  const double x0 = s.a.x < s.b.x ? s.a.x : s.b.x, x1 = s.a.x < s.b.x ? s.b.x : s.a.x;
  const double y0 = s.a.y < s.b.y ? s.a.y : s.b.y, y1 = s.a.y < s.b.y ? s.b.y : s.a.y;
  if (std::isnan(s.a.x + s.b.x)) return {NAN, y0, NAN, y1};
  if (std::isnan(s.a.y + s.b.y)) return {x0, NAN, x1, NAN};
  return {x0, y0, x1, y1};
}
// The box b grown by d on every side.
inline Box grown(const Box &b, double d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

class SpatialGrid {
 public:
  // Cells of side `cell` over `area`. An object or a question that reaches
  // beyond the area is taken as reaching its border cells, which keeps every
  // answer whole: two boxes that meet anywhere share a cell.
  SpatialGrid(const Box &area, double cell);

  // Files `item` under every cell that `bounds` touches, its edges included.
  // A coordinate that is not a number stands for the whole of its axis.
  void insert(const Box &bounds, std::uint32_t item);

  // Whether test(item) holds for some item filed under a cell that `query`
  // touches; the search stops at the first that passes.  Each item counts
  // once, in the first of those cells it is filed under, which the search
  // meets first; the test may be asked of it again in the others, and must
  // answer as it did.
  template <typename Test>
  bool any(const Box &query, Test &&test) const {
    const Span q = span(query);
    for (int j = q.j0; j <= q.j1; ++j)
      for (int i = q.i0; i <= q.i1; ++i)
        for (std::int32_t e = head_[static_cast<std::size_t>(j * nx_ + i)]; e >= 0; e = entries_[static_cast<std::size_t>(e)].next) {
          const Entry &en = entries_[static_cast<std::size_t>(e)];
          // An item that spans several of the cells asked about counts in
          // the first of them only.  The test is asked either way, and the
          // two answers taken together, without a branch between them
          // that would go either way unpredictably.
          const bool first = ((en.i0 < q.i0 ? q.i0 : en.i0) == i) & ((en.j0 < q.j0 ? q.j0 : en.j0) == j);
          if (first & test(en.item)) return true;
        }
    return false;
  }

  // For a grid of points (each filed under one cell): whether test(item)
  // holds for some item filed under a cell within r of the segment, the
  // cells taken column by column along it rather than over its whole box.
  template <typename Test>
  bool any_near(const Segment &s, double r, Test &&test) const {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    if (!(std::isfinite(dx) && std::isfinite(dy) && std::isfinite(r))) return any(grown(bounds(s), r), test);
    const Span cols = span(grown(bounds(s), r));
    const double per_dx = 1 / dx;
    // From the segment's start on: what lies near where it starts is met
    // first.
    const int step = dx < 0 ? -1 : 1;
    for (int i = dx < 0 ? cols.i1 : cols.i0; i >= cols.i0 && i <= cols.i1; i += step) {
      // The part of the segment within r of the column, edge columns
      // reaching out without end.
      const double xl = i == 0 ? -HUGE_VAL : x0_ + i * cell_ - r;
      const double xh = i == nx_ - 1 ? HUGE_VAL : x0_ + (i + 1) * cell_ + r;
      double t0 = 0, t1 = 1;
      if (dx != 0) {
        // By the reciprocal: a rounding more is far inside r.
        const double ta = (xl - s.a.x) * per_dx, tb = (xh - s.a.x) * per_dx;
        const bool rising = ta < tb;
        t0 = std::max(t0, rising ? ta : tb);
        t1 = std::min(t1, rising ? tb : ta);
        if (t0 > t1) continue;
      } else if (s.a.x < xl || s.a.x > xh) {
        continue;
      }
      const double ya = s.a.y + t0 * dy, yb = s.a.y + t1 * dy;
      const int j0 = row_of(std::min(ya, yb) - r), j1 = row_of(std::max(ya, yb) + r);
      const int rise = dy < 0 ? -1 : 1;
      for (int j = dy < 0 ? j1 : j0; j >= j0 && j <= j1; j += rise)
        for (std::int32_t e = head_[static_cast<std::size_t>(j * nx_ + i)]; e >= 0; e = entries_[static_cast<std::size_t>(e)].next)
          if (test(entries_[static_cast<std::size_t>(e)].item)) return true;
    }
    return false;
  }

  // Forgets every item, keeping the cells.
  void clear();

 private:
  struct Span {
    int i0, j0, i1, j1;
  };
  struct Entry {
    std::uint32_t item;
    std::int32_t next;  // the entry filed before it in the same cell, or -1
    std::int16_t i0, j0;  // the first cell of the item's span
  };

  // The cells a box touches: directly for one within the grid, given the
  // right way round, as most are.
  Span span(const Box &b) const {
    const double xa = (b.x0 - x0_) * per_cell_, xb = (b.x1 - x0_) * per_cell_;
    const double ya = (b.y0 - y0_) * per_cell_, yb = (b.y1 - y0_) * per_cell_;
    if (xa >= 0 && xb >= xa && xb < nx_ && ya >= 0 && yb >= ya && yb < ny_)
      return {static_cast<int>(xa), static_cast<int>(ya), static_cast<int>(xb), static_cast<int>(yb)};
    return span_anywhere(b);
  }
  Span span_anywhere(const Box &b) const;
  // The row of a finite y, clamped to the grid.
  int row_of(double y) const {
    const double v = (y - y0_) * per_cell_;
    return v >= ny_ - 1 ? ny_ - 1 : v > 0 ? static_cast<int>(v) : 0;
  }

  double x0_, y0_, cell_, per_cell_;
  int nx_, ny_;
  std::vector<std::int32_t> head_;  // by cell: the last entry filed, or -1
  std::vector<Entry> entries_;
};

}  // namespace picture
