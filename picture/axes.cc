#include "picture/axes.h"

#include <algorithm>
#include <cmath>

#include "picture/svg_writer.h"

namespace picture {
namespace {

constexpr double kTickGap = 3.0;
constexpr double kTickSlack = 1e-9;  // in steps

// The view of an axis reaches at most one frame length beyond either end
// of the frame, so a far-off probe cannot shrink the volume to a dot.
constexpr double kWindowReach = 1.0;
constexpr double kWindowPad = 0.04;  // fraction of the shown stretch left free at each end
// Lengths outside this range would overflow or vanish in pixel arithmetic.
constexpr double kExtentMin = 1e-300;
constexpr double kExtentMax = 1e300;

bool drawable_length(double v) { return v >= kExtentMin && v <= kExtentMax; }

SubExtent sub_extent(int first, int last, double step, double width) {
  if (last < first) return SubExtent::reversed;
  if (drawable_length(width)) return SubExtent::drawable;
  // Ends that overflow give inf - inf (or 0 × inf): a range too far out or too large.
  if (width > kExtentMax || (std::isnan(width) && !std::isnan(step)))
    return SubExtent::too_large;
  if (width >= 0) return SubExtent::too_small;
  return SubExtent::unsized;
}

// A view squeezed to a sliver along one axis crowds that axis' ticks: a
// label that would touch the one before it is dropped, its tick kept.
void add_tick(ViewLayout &vl, TickMark m) {
  for (auto it = vl.ticks.rbegin(); it != vl.ticks.rend(); ++it) {
    if (it->horizontal != m.horizontal || it->text.empty()) continue;
    const Box &b = it->box;
    if (overlap({b.x0 - kTickGap, b.y0, b.x1 + kTickGap, b.y1}, m.box)) m.text.clear();
    break;
  }
  vl.ticks.push_back(m);
}

}  // namespace

Ticks nice_ticks(double lo, double hi) {
  Ticks t;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi) || !std::isfinite(hi - lo)) return t;
  const double raw = (hi - lo) / kTickIntervals;
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  if (!(magnitude > 0) || !std::isfinite(magnitude)) return t;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    t.step = m * magnitude;
    if ((hi - lo) / t.step <= kTickIntervals) break;
  }
  // Multiples k × step, not sums of steps, so that 0 and every tick are exact;
  // the slack keeps an end that is a multiple from being lost to rounding.
  const double first = std::ceil(lo / t.step - kTickSlack),
               last = std::floor(hi / t.step + kTickSlack);
  for (int i = 0; i <= kTickIntervals + 1 && first + i <= last; ++i)
    t.values.push_back((first + i) * t.step);
  return t;
}


std::array<AxisFrame, 3> frame_axes(const SimConfig &c, const std::vector<Probe> &probes) {
  const std::array<int, 3> nvox = {c.nxvox, c.nyvox, c.nzvox};
  const std::array<double, 3> step = {c.xstep, c.ystep, c.zstep};
  const std::array<int, 3> first = {c.x_first, c.y_first, c.z_first};
  const std::array<int, 3> last = {c.x_last, c.y_last, c.z_last};
  std::array<AxisFrame, 3> axes{};
  bool sub_empty = false;
  for (int a = 0; a < 3; ++a) {
    AxisFrame &f = axes[a];
    f.nvox = nvox[a];
    f.step = step[a];
    f.extent = nvox[a] * step[a];
    f.nominal = !drawable_length(f.extent);
    f.first = first[a];
    f.last = last[a];
    f.sub_lo = first[a] * step[a];
    f.sub_hi = (static_cast<double>(last[a]) + 1.0) * step[a];
    f.sub_extent = sub_extent(first[a], last[a], step[a], f.sub_hi - f.sub_lo);
    if (f.sub_extent != SubExtent::drawable) sub_empty = true;
    if (!f.nominal) {
      f.frame = f.extent;
      continue;
    }
    // A stand-in frame that reaches the probes, so they stay in view.
    double reach = 0.0;
    for (const Probe &p : probes) {
      const double u = std::fabs(coord(p.pos, a)) + p.radius;
      if (drawable_length(u)) reach = std::max(reach, u);
    }
    f.frame = drawable_length(reach) ? reach : 1.0;
  }
  for (int a = 0; a < 3; ++a) {
    AxisFrame &f = axes[a];
    f.sub_empty = sub_empty;
    double lo = 0.0, hi = f.frame;
    auto include = [&](double from, double to) {
      if (std::isfinite(from) && std::isfinite(to)) {
        lo = std::min(lo, from);
        hi = std::max(hi, to);
      }
    };
    if (!f.sub_empty) include(f.sub_lo, f.sub_hi);
    for (const Probe &p : probes) {
      const double u = coord(p.pos, a);
      include(u - p.radius, u + p.radius);
    }
    lo = std::max(lo, -kWindowReach * f.frame);
    hi = std::min(hi, (1.0 + kWindowReach) * f.frame);
    const double pad = kWindowPad * (hi - lo);
    f.lo = lo - pad;
    f.hi = hi + pad;
  }
  return axes;
}

Transform fit(const AxisFrame &h, const AxisFrame &v, Box plot, Box &area) {
  const double sh = h.hi - h.lo, sv = v.hi - v.lo;
  const double scale = std::min((plot.x1 - plot.x0) / sh, (plot.y1 - plot.y0) / sv);
  const double w = sh * scale, hgt = sv * scale;
  area.x0 = plot.x0 + ((plot.x1 - plot.x0) - w) / 2;
  area.y0 = plot.y0 + ((plot.y1 - plot.y0) - hgt) / 2;
  area.x1 = area.x0 + w;
  area.y1 = area.y0 + hgt;
  return {area.x0 - h.lo * scale, area.y1 + v.lo * scale, scale};
}

void lay_ticks(ViewLayout &vl, const AxisFrame &h, const AxisFrame &v) {
  for (double u : nice_ticks(h.lo, h.hi).values) {
    const Point p = vl.t.at(u, 0);
    const std::string text = svg::label(u);
    const Point at{p.x, vl.area.y1};
    const Point c{at.x, at.y + kTickLength + kTickGap + kTickFont / 2};
    add_tick(vl, {true, at, text, text_box(text, c, kTickFont)});
  }
  for (double w : nice_ticks(v.lo, v.hi).values) {
    const Point p = vl.t.at(0, w);
    const std::string text = svg::label(w);
    const Point at{vl.area.x0, p.y};
    Box b = text_box(text, {0, p.y}, kTickFont);
    const double width = b.x1 - b.x0;
    b.x1 = at.x - kTickLength - kTickGap;
    b.x0 = b.x1 - width;
    add_tick(vl, {false, at, text, b});
  }
}

}  // namespace picture
