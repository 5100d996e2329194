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
inline bool overlap(const Box &a, const Disc &d) {
  // The box's point nearest the centre: std::clamp's arithmetic, without
  // its requirement that the box be the right way round.
  const double nx = d.c.x < a.x0 ? a.x0 : d.c.x > a.x1 ? a.x1 : d.c.x;
  const double ny = d.c.y < a.y0 ? a.y0 : d.c.y > a.y1 ? a.y1 : d.c.y;
  const double dx = d.c.x - nx, dy = d.c.y - ny;
  return dx * dx + dy * dy < d.r * d.r;  // pixel distances: no overflow
}
inline bool contains(const Box &outer, const Box &inner) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

// Whether the segment passes through the inside of the box.
bool overlap(const Box &b, const Segment &s);
// Whether two segments meet, touching or lying on one another included.
bool cross(const Segment &s, const Segment &t);
double distance(Point p, const Segment &s);

}  // namespace picture
