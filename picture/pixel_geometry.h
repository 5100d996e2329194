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
// A straight piece of line, such as a leader from a marker to its label.
struct Segment {
  Point a, b;
};

bool overlap(const Box &a, const Box &b);
bool overlap(const Box &a, const Disc &d);
bool contains(const Box &outer, const Box &inner);

// Whether the segment passes through the inside of the box.
bool overlap(const Box &b, const Segment &s);
// Whether two segments meet, touching or lying on one another included.
bool cross(const Segment &s, const Segment &t);
double distance(Point p, const Segment &s);

}  // namespace picture
