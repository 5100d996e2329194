#include "picture/pixel_geometry.h"

#include <algorithm>
#include <cmath>

namespace picture {

bool overlap(const Box &a, const Box &b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool overlap(const Box &a, const Disc &d) {
  const double nx = std::clamp(d.c.x, a.x0, a.x1), ny = std::clamp(d.c.y, a.y0, a.y1);
  return std::hypot(d.c.x - nx, d.c.y - ny) < d.r;
}

bool contains(const Box &outer, const Box &inner) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 &&
         inner.y1 <= outer.y1;
}

}  // namespace picture
