// The axes of the picture: the stretch each axis shows around the volume's
// frame, the scale of a view, and its ticks.
#pragma once

#include <array>
#include <vector>

#include "picture/layout.h"

namespace picture {

// Tick marks of an axis from lo to hi: the multiples of a step of 1, 2 or 5
// times a power of ten, at most kTickIntervals steps apart end to end.
inline constexpr int kTickIntervals = 6;
struct Ticks {
  double step = 0.0;
  std::vector<double> values;
};
// No ticks when lo < hi does not hold or either end is not finite.
Ticks nice_ticks(double lo, double hi);

// The frame, sub-volume and shown stretch of x, y and z.
std::array<AxisFrame, 3> frame_axes(const SimConfig &c, const std::vector<Probe> &probes);

// The transform that fits the stretches of h and v into `plot` at one scale;
// `area` is set to the part of `plot` they fill.
Transform fit(const AxisFrame &h, const AxisFrame &v, Box plot, Box &area);

// The ticks along the bottom and the left side of a view's area.
void lay_ticks(ViewLayout &vl, const AxisFrame &h, const AxisFrame &v);

}  // namespace picture
