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

// Inline: label placement asks these hundreds of thousands of times.
inline bool overlap(const Box &a, const Box &b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool overlap(const Box &a, const Disc &d);
inline bool contains(const Box &outer, const Box &inner) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

// Whether the segment passes through the inside of the box.
bool overlap(const Box &b, const Segment &s);
// Whether two segments meet, touching or lying on one another included.
bool cross(const Segment &s, const Segment &t);
double distance(Point p, const Segment &s);

}  // namespace picture
