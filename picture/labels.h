// Placing the names of markers beside them, clear of everything else drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "picture/pixel_geometry.h"

namespace picture {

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
  Point anchor;       // the marker the label names
  double clearance;   // radius around the anchor that the label keeps free
  double marker = 0;  // radius of the marker itself, where a leader line starts
};
struct PlacedLabel {
  bool placed = false;  // false when no free place was found
  bool leader = false;  // set apart from its marker: joined by a leader line
  Box box{};
  Segment leader_line{};  // from the marker's rim to the box's edge, when `leader`
};

// Places each label, in order, radially outward from `centre` beside its
// anchor, else turned away from the ray or further out with a leader line;
// a label never overlaps an obstacle or an earlier label and stays inside
// `region`. A leader line crosses no other leader line or label and passes
// no other marker; no label sits on an earlier leader line. A label for
// which no such place exists is left out; those left out go first in a
// further pass, and the pass that leaves out fewest is kept.
std::vector<PlacedLabel> place_labels(const std::vector<LabelSpec> &specs, Point centre,
                                      const Box &region, Obstacles obstacles);

}  // namespace picture
