// A picture of a run's geometry as an SVG document: the image volume, its
// sub-volume, the sources and the detectors in three orthographic views.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/sim_config.h"

namespace picture {

// The whole picture of a completed and validated record. Every number in it
// is finite, whatever the record holds.
std::string geometry_picture(const SimConfig &c);

// Tick marks of an axis from lo to hi: the multiples of a step of 1, 2 or 5
// times a power of ten, at most kTickIntervals steps apart end to end.
inline constexpr int kTickIntervals = 6;
struct Ticks {
  double step = 0.0;
  std::vector<double> values;
};
// No ticks when lo < hi does not hold or either end is not finite.
Ticks nice_ticks(double lo, double hi);

// Pixel geometry, y pointing down as in SVG.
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

// What labels keep off: text, axes, markers and small circles.
struct Obstacles {
  std::vector<Box> boxes;
  std::vector<Disc> discs;
};

// Labels are set in a monospace font so that their extent is known without
// font metrics.
inline constexpr double kLabelFont = 11.0;
inline constexpr double kMonoAdvance = 0.6;  // advance of a monospace glyph, in ems
Box text_box(std::string_view text, Point centre, double font_size);

struct LabelSpec {
  std::string text;
  Point anchor;      // the marker the label names
  double clearance;  // radius around the anchor that the label keeps free
};
struct PlacedLabel {
  bool placed = false;  // false when no free place was found
  bool leader = false;  // set apart from its marker: joined by a leader line
  Box box{};
};

// Places each label, in order, radially outward from `centre` beside its
// anchor, else turned away from the ray or further out with a leader line;
// a label never overlaps an obstacle or an earlier label and stays inside
// `region`. A label for which no such place exists is left out.
std::vector<PlacedLabel> place_labels(const std::vector<LabelSpec> &specs, Point centre,
                                      const Box &region, Obstacles obstacles);

}  // namespace picture
