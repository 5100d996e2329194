// What the parts of the picture share: the probes, the stretch of each axis,
// and each view as laid out before anything is drawn.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/sim_config.h"
#include "picture/labels.h"
#include "picture/pixel_geometry.h"

namespace picture {

// Canvas: three view slots side by side, the caption below them.
inline constexpr double kCanvasMargin = 10.0;
inline constexpr double kSlotWidth = 460.0;
inline constexpr double kSlotHeight = 440.0;

inline constexpr double kTitleFont = 14.0;
inline constexpr double kAxisFont = 12.0;
inline constexpr double kTickFont = 10.0;
inline constexpr double kTickLength = 5.0;

inline constexpr double kMarkerRadius = 4.0;  // source marker
inline constexpr double kCentreRadius = 2.0;  // dot at a detector's centre
inline constexpr double kDepthRing = 7.0;     // a direction toward or away from the viewer
inline constexpr double kEdgeRadius = 6.0;    // ring of a probe moved to a view's edge

enum Axis { X, Y, Z };
inline constexpr std::array<const char *, 3> kAxisName = {"x", "y", "z"};

inline double coord(const Vec3 &p, int axis) { return axis == X ? p.x : axis == Y ? p.y : p.z; }

struct Probe {
  bool source;
  int index;
  Vec3 pos;
  Vec3 dir;
  double radius;  // 0 when there is no circle to draw
  double record_radius;
  bool outside;
  std::string name;
};

// How an axis' index range of the sub-volume can be drawn.
enum class SubExtent {
  drawable,
  reversed,   // last before first: no voxel
  too_large,  // beyond what pixel arithmetic holds, or infinite
  too_small,  // a zero, subnormal or vanishing length
  unsized,    // a negative length or not a number
};

struct AxisFrame {
  int nvox;
  double step;
  double extent;  // nvox × step, the volume of the validation test
  bool nominal;   // extent not drawable: the frame is a stand-in
  double frame;   // length of the frame drawn
  double lo, hi;  // the stretch of the axis shown
  int first, last;
  SubExtent sub_extent;
  bool sub_empty;  // not drawn: some axis' range is not drawable
  double sub_lo, sub_hi;
};

struct ViewAxes {
  const char *name;
  int h, v;    // axes drawn to the right and up
  int depth;   // the axis along the line of sight
  int toward;  // +1 when the depth axis points at the viewer
};
// Right-handed: x × y = z comes out of the page, x × z = -y, y × z = x.
inline constexpr std::array<ViewAxes, 3> kViews = {{
    {"x-y", X, Y, Z, +1},
    {"x-z", X, Z, Y, -1},
    {"y-z", Y, Z, X, +1},
}};

struct Transform {
  double px0, py0, scale;
  Point at(double u, double v) const { return {px0 + u * scale, py0 - v * scale}; }
};

enum class Shown { in, edge, none };

struct ProbeView {
  const Probe *probe;
  Shown shown;
  Point at;
  double circle_px;  // 0: no circle
  bool has_arrow;
  Point arrow_from, arrow_tip;
  int depth_sign;  // +1 toward the viewer, -1 away, 0 no symbol
  Point beyond;    // at the edge: unit vector toward the position, which lies out of view
};

// The radius of the marker drawn at a probe's position.
inline double marker_radius(const ProbeView &pv) {
  return pv.shown == Shown::edge ? kEdgeRadius : pv.probe->source ? kMarkerRadius : kCentreRadius;
}

struct TickMark {
  bool horizontal;
  Point at;
  std::string text;
  Box box;
};

struct ViewLayout {
  const ViewAxes *def;
  Box slot;
  Box area;  // the drawn stretch of both axes
  Transform t;
  std::vector<TickMark> ticks;
  Box title_box, h_title_box, v_title_box;
  std::vector<ProbeView> probes;
  std::vector<LabelSpec> label_specs;
  std::vector<std::vector<std::size_t>> labelled;  // the probes each label names
  std::vector<PlacedLabel> labels;
};

}  // namespace picture
