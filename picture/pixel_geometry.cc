#include "picture/pixel_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace picture {

bool overlap(const Box &b, const Segment &s) {
  // The part of the segment's parameter range [0, 1] inside both slabs.
  double t0 = 0.0, t1 = 1.0;
  const double d[2] = {s.b.x - s.a.x, s.b.y - s.a.y};
  const double from[2] = {s.a.x, s.a.y}, lo[2] = {b.x0, b.y0}, hi[2] = {b.x1, b.y1};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      // Parallel to this slab, where dividing by d would fail; running along an edge is not
      // inside.
      if (from[k] <= lo[k] || from[k] >= hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - from[k]) / d[k], tb = (hi[k] - from[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  // Box 0..10 both ways, segment (-5,5) to (5,5): x gives 0.5..1.5, cut to 0.5..1, so it overlaps.
  // Grazing a corner gives t0 == t1.
  return t0 < t1;
}

namespace {

// Which side of the line through a and b the point c lies on: +1, -1, or 0 on it.
int side(Point a, Point b, Point c) {
  const double v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return (v > 0) - (v < 0);
}

bool within(Point a, Point b, Point c) {  // c on the line through a and b
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

}  // namespace

bool cross(const Segment &s, const Segment &t) {
  const int s1 = side(s.a, s.b, t.a), s2 = side(s.a, s.b, t.b);
  const int t1 = side(t.a, t.b, s.a), t2 = side(t.a, t.b, s.b);
  if (s1 * s2 < 0 && t1 * t2 < 0) return true;
  // A zero side means an end on the other's line, so it must also lie within that segment's
  // extent.
  return (s1 == 0 && within(s.a, s.b, t.a)) || (s2 == 0 && within(s.a, s.b, t.b)) ||
         (t1 == 0 && within(t.a, t.b, s.a)) || (t2 == 0 && within(t.a, t.b, s.b));
}

double distance(Point p, const Segment &s) {
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const double len2 = dx * dx + dy * dy;
  // A segment of no length counts as its point a, avoiding a division by zero.
  const double t =
      len2 > 0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (s.a.x + t * dx), p.y - (s.a.y + t * dy));
}

}  // namespace picture
