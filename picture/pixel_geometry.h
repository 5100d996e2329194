// Pixel geometry of the picture, y pointing down as in SVG.
#pragma once

namespace picture {

struct Point {
  double x, y;
};
struct Box {
  double x0, y0, x1, y1;
};
struct Disc {
  Point c;
  double r;
};

bool overlap(const Box &a, const Box &b);
bool overlap(const Box &a, const Disc &d);
bool contains(const Box &outer, const Box &inner);

}  // namespace picture
