#include "picture/geometry_picture.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

#include "model/check.h"
#include "picture/svg_writer.h"

namespace picture {
namespace {

// Canvas: three view slots side by side, the caption below them.
constexpr double kCanvasMargin = 10.0;
constexpr double kSlotWidth = 460.0;
constexpr double kSlotHeight = 440.0;
constexpr double kPlot = 300.0;  // side of the square a view is fitted into
constexpr double kPlotLeft = 100.0;
constexpr double kPlotTop = 62.0;
constexpr double kSlotInset = 2.0;  // keeps labels of neighbouring views apart

constexpr double kTitleFont = 14.0;
constexpr double kTickFont = 10.0;
constexpr double kTickLength = 5.0;
constexpr double kTickGap = 3.0;
constexpr double kAxisFont = 12.0;
constexpr double kTickSlack = 1e-9;  // in steps
constexpr double kCaptionFont = 12.0;
constexpr double kCaptionLine = 17.0;
constexpr std::size_t kCaptionChars = 150;  // code points in one caption line
constexpr std::size_t kListedNames = 60;    // names listed before "and N more"

// The view of an axis reaches at most one frame length beyond either end
// of the frame, so a far-off probe cannot shrink the volume to a dot.
constexpr double kWindowReach = 1.0;
constexpr double kWindowPad = 0.04;  // fraction of the shown stretch left free at each end
// Lengths outside this range would overflow or vanish in pixel arithmetic.
constexpr double kExtentMin = 1e-300;
constexpr double kExtentMax = 1e300;

constexpr double kMarkerRadius = 4.0;  // source marker
constexpr double kCentreRadius = 2.0;  // dot at a detector's centre
constexpr double kArrowLength = 36.0;  // an in-plane unit direction
constexpr double kArrowHead = 6.0;
constexpr double kArrowMinInPlane = 0.25;  // below: drawn as toward or away from the viewer
constexpr double kDepthRing = 7.0;
// A larger circle around a centre in view lies wholly out of sight anyway.
constexpr double kCircleMax = 2.0 * kPlot;

constexpr double kLabelGap = 3.0;
constexpr double kLabelRingStep = 12.0;
constexpr int kLabelRings = 12;
constexpr int kLabelTurnDegrees = 15;
constexpr double kLabelNearer = 2.0;  // how much nearer its own marker a label must be
constexpr double kSameSpot = 0.5;     // pixels apart below which markers share a label
constexpr std::size_t kLabelChars = 24;
constexpr double kLabelClearanceMax = 40.0;  // labels of larger circles sit by the centre

constexpr const char *kInk = "#222222";
constexpr const char *kFrameFill = "#f7f7f7";
constexpr const char *kSubvolumeFill = "#9ecae1";
constexpr const char *kSourceInk = "#1f5fbf";
constexpr const char *kDetectorInk = "#1a8a3a";
constexpr const char *kWarnInk = "#e06000";
constexpr const char *kLeaderInk = "#888888";

enum Axis { X, Y, Z };
constexpr std::array<const char *, 3> kAxisName = {"x", "y", "z"};

double coord(const Vec3 &p, int axis) { return axis == X ? p.x : axis == Y ? p.y : p.z; }

bool drawable_length(double v) { return v >= kExtentMin && v <= kExtentMax; }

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

struct AxisFrame {
  int nvox;
  double step;
  double extent;  // nvox × step, the volume of the validation test
  bool nominal;   // extent not drawable: the frame is a stand-in
  double frame;   // length of the frame drawn
  double lo, hi;  // the stretch of the axis shown
  int first, last;
  bool sub_empty;
  double sub_lo, sub_hi;
};

struct ViewAxes {
  const char *name;
  int h, v;    // axes drawn to the right and up
  int depth;   // the axis along the line of sight
  int toward;  // +1 when the depth axis points at the viewer
};
// Right-handed: x × y = z comes out of the page, x × z = -y, y × z = x.
constexpr std::array<ViewAxes, 3> kViews = {{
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
};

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

// ---- phase 1: the probes in file order, as the input file lists them

double drawn_radius(double r) { return std::isfinite(r) && r > 0 ? r : 0.0; }

// Outside by validation's own test, so that the picture warns exactly where
// the conversion warns.
std::vector<Probe> collect_probes(const SimConfig &c) {
  std::vector<Probe> out;
  const int nsrc = std::clamp(c.nsrc, 0, MAXDET);
  const int ndet = std::clamp(c.ndet, 0, MAXDET);
  for (int j = 0; j < nsrc; ++j)
    out.push_back({true, j, c.src_pos[j], c.src_dir[j], drawn_radius(c.src_radius[j]),
                   c.src_radius[j], !inside_volume(c, c.src_pos[j]), "S" + std::to_string(j)});
  for (int k = 0; k < ndet; ++k)
    out.push_back({false, k, c.det_pos[k], c.det_dir[k], drawn_radius(c.det_radius[k]),
                   c.det_radius[k], !inside_volume(c, c.det_pos[k]), "D" + std::to_string(k)});
  return out;
}

// ---- phase 2: the stretch of each axis: frame, sub-volume, window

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
    if (last[a] < first[a] || !drawable_length(f.sub_hi - f.sub_lo)) sub_empty = true;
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

// ---- phase 3: each view: transform, ticks, probes, labels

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

bool same_spot(Point a, Point b) {
  return std::fabs(a.x - b.x) < kSameSpot && std::fabs(a.y - b.y) < kSameSpot;
}

// "S0", or for several probes on one spot "D1, D11", runs as "S0–S254",
// and what does not fit kLabelChars as a count: "S0, S2 +126".
std::string group_label(const std::vector<std::size_t> &members,
                        const std::vector<ProbeView> &views) {
  std::vector<std::string> items;
  std::vector<std::size_t> item_sizes;  // probes named by each item
  for (std::size_t i = 0; i < members.size();) {
    const Probe &first = *views[members[i]].probe;
    std::size_t j = i + 1;
    while (j < members.size()) {
      const Probe &next = *views[members[j]].probe;
      if (next.source != first.source || next.index != first.index + static_cast<int>(j - i)) break;
      ++j;
    }
    const Probe &last = *views[members[j - 1]].probe;
    if (j - i >= 3) {
      items.push_back(first.name + "–" + last.name);
      item_sizes.push_back(j - i);
    } else {
      for (std::size_t k = i; k < j; ++k) {
        items.push_back(views[members[k]].probe->name);
        item_sizes.push_back(1);
      }
    }
    i = j;
  }
  std::string text = items[0];
  std::size_t named = item_sizes[0];
  for (std::size_t k = 1; k < items.size(); ++k) {
    const std::string longer = text + ", " + items[k];
    const std::size_t after = members.size() - named - item_sizes[k];
    const std::size_t count_size = after > 0 ? 2 + std::to_string(after).size() : 0;
    if (longer.size() + count_size > kLabelChars)
      return text + " +" + std::to_string(members.size() - named);
    text = longer;
    named += item_sizes[k];
  }
  return text;
}

Box left_aligned_box(std::string_view text, Point baseline_start, double font) {
  const Box b = text_box(text, {0, 0}, font);
  const double w = b.x1 - b.x0;
  return {baseline_start.x, baseline_start.y - font * 0.85, baseline_start.x + w,
          baseline_start.y + font * 0.15};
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

ProbeView project(const Probe &p, const ViewAxes &def, const AxisFrame &h, const AxisFrame &v,
                  const Transform &t) {
  ProbeView pv{&p, Shown::in, {0, 0}, 0.0, false, {0, 0}, {0, 0}, 0};
  double u = coord(p.pos, def.h), w = coord(p.pos, def.v);
  if (std::isnan(u) || std::isnan(w)) {
    pv.shown = Shown::none;
    return pv;
  }
  if (u < h.lo || u > h.hi || w < v.lo || w > v.hi) {
    pv.shown = Shown::edge;
    u = std::clamp(u, h.lo, h.hi);
    w = std::clamp(w, v.lo, v.hi);
  }
  pv.at = t.at(u, w);
  if (pv.shown == Shown::in && p.radius > 0)
    pv.circle_px = std::min(p.radius * t.scale, kCircleMax);
  if (!p.source) return pv;
  const double du = coord(p.dir, def.h), dv = coord(p.dir, def.v);
  const double dd = coord(p.dir, def.depth) * def.toward;
  if (!std::isfinite(du) || !std::isfinite(dv) || !std::isfinite(dd)) return pv;
  const double inplane = std::hypot(du, dv);
  if (inplane >= kArrowMinInPlane) {
    const Point unit{du / inplane, -dv / inplane};
    const double len = kArrowLength * std::min(inplane, 1.0);
    pv.has_arrow = true;
    pv.arrow_from = {pv.at.x + unit.x * kMarkerRadius, pv.at.y + unit.y * kMarkerRadius};
    pv.arrow_tip = {pv.at.x + unit.x * (kMarkerRadius + len),
                    pv.at.y + unit.y * (kMarkerRadius + len)};
  } else {
    pv.depth_sign = dd >= 0 ? +1 : -1;
  }
  return pv;
}

ViewLayout lay_view(int index, const std::array<AxisFrame, 3> &axes,
                    const std::vector<Probe> &probes) {
  ViewLayout vl{};
  vl.def = &kViews[index];
  const AxisFrame &h = axes[vl.def->h], &v = axes[vl.def->v];
  const double sx = kCanvasMargin + index * kSlotWidth, sy = kCanvasMargin;
  vl.slot = {sx, sy, sx + kSlotWidth, sy + kSlotHeight};
  const Box plot{sx + kPlotLeft, sy + kPlotTop, sx + kPlotLeft + kPlot, sy + kPlotTop + kPlot};
  vl.t = fit(h, v, plot, vl.area);
  lay_ticks(vl, h, v);

  const std::string title = std::string(vl.def->name) + " view";
  vl.title_box = text_box(title, {(plot.x0 + plot.x1) / 2, sy + 8 + kTitleFont / 2}, kTitleFont);
  vl.h_title_box =
      left_aligned_box(kAxisName[vl.def->h], {vl.area.x1 + 8, vl.area.y1 + 4}, kAxisFont);
  vl.v_title_box =
      left_aligned_box(kAxisName[vl.def->v], {vl.area.x0 - 4, vl.area.y0 - 8}, kAxisFont);

  Obstacles obstacles;
  obstacles.boxes = {vl.title_box, vl.h_title_box, vl.v_title_box};
  for (const TickMark &m : vl.ticks)
    if (!m.text.empty()) obstacles.boxes.push_back(m.box);
  obstacles.boxes.push_back({vl.area.x0, vl.area.y1 - 1, vl.area.x1, vl.area.y1 + kTickLength});
  obstacles.boxes.push_back({vl.area.x0 - kTickLength, vl.area.y0, vl.area.x0 + 1, vl.area.y1});
  for (const Probe &p : probes) vl.probes.push_back(project(p, *vl.def, h, v, vl.t));
  for (std::size_t i = 0; i < vl.probes.size(); ++i) {
    const ProbeView &pv = vl.probes[i];
    if (pv.shown == Shown::none) continue;
    if (pv.has_arrow)
      obstacles.boxes.push_back({std::min(pv.arrow_from.x, pv.arrow_tip.x) - 2,
                                 std::min(pv.arrow_from.y, pv.arrow_tip.y) - 2,
                                 std::max(pv.arrow_from.x, pv.arrow_tip.x) + 2,
                                 std::max(pv.arrow_from.y, pv.arrow_tip.y) + 2});
    double clearance = pv.probe->source ? kMarkerRadius : kCentreRadius;
    if (pv.depth_sign != 0) clearance = kDepthRing;
    if (pv.circle_px <= kLabelClearanceMax) clearance = std::max(clearance, pv.circle_px);
    // Its own label keeps outside this disc anyway; other labels must too.
    obstacles.discs.push_back({pv.at, clearance + 1});
    // Markers drawn on one spot (a ring seen edge on, repeated blocks) share one label.
    std::size_t g = 0;
    while (g < vl.label_specs.size() && !same_spot(vl.label_specs[g].anchor, pv.at)) ++g;
    if (g == vl.label_specs.size()) {
      vl.label_specs.push_back({"", pv.at, clearance});
      vl.labelled.emplace_back();
    }
    vl.label_specs[g].clearance = std::max(vl.label_specs[g].clearance, clearance);
    vl.labelled[g].push_back(i);
  }
  for (std::size_t g = 0; g < vl.label_specs.size(); ++g)
    vl.label_specs[g].text = group_label(vl.labelled[g], vl.probes);
  // Radially outward from the centre of the volume's frame.
  const Point centre = vl.t.at(h.frame / 2, v.frame / 2);
  const Box region{vl.slot.x0 + kSlotInset, vl.slot.y0 + kSlotInset, vl.slot.x1 - kSlotInset,
                   vl.slot.y1 - kSlotInset};
  vl.labels = place_labels(vl.label_specs, centre, region, std::move(obstacles));
  return vl;
}

// ---- phase 4: drawing

void data_number(svg::Writer &w, const char *name, double v) {
  if (std::isfinite(v)) w.attr(name, svg::exact(v));
}

void line(svg::Writer &w, Point a, Point b, const char *ink, double width) {
  w.start("line").attr("x1", a.x).attr("y1", a.y).attr("x2", b.x).attr("y2", b.y);
  w.attr("stroke", ink).attr("stroke-width", width).end();
}

void text_at(svg::Writer &w, Point p, std::string_view s, double font, const char *anchor,
             const char *family = "monospace", const Box *box = nullptr) {
  w.start("text");
  if (box != nullptr) {
    w.attr("data-kind", "tick").attr("data-x0", box->x0).attr("data-y0", box->y0);
    w.attr("data-x1", box->x1).attr("data-y1", box->y1);
  }
  w.attr("x", p.x).attr("y", p.y).attr("font-size", font);
  w.attr("font-family", family).attr("text-anchor", anchor).attr("fill", kInk).text(s).end();
}

void draw_frame(svg::Writer &w, const ViewLayout &vl, const AxisFrame &h, const AxisFrame &v) {
  const Point a = vl.t.at(0, v.frame), b = vl.t.at(h.frame, 0);
  const bool nominal = h.nominal || v.nominal;
  w.start("rect").attr("data-kind", "volume");
  w.attr("data-h-extent", svg::exact(h.frame)).attr("data-v-extent", svg::exact(v.frame));
  w.attr("data-nominal", nominal ? "1" : "0");
  w.attr("x", a.x).attr("y", a.y).attr("width", b.x - a.x).attr("height", b.y - a.y);
  w.attr("fill", kFrameFill).attr("stroke", nominal ? kWarnInk : kInk).attr("stroke-width", 1.5);
  if (nominal) w.attr("stroke-dasharray", "6 4");
  w.end();
  if (h.sub_empty) return;
  // The sub-volume may reach beyond the shown stretch; shade what is shown.
  const double u0 = std::clamp(h.sub_lo, h.lo, h.hi), u1 = std::clamp(h.sub_hi, h.lo, h.hi);
  const double v0 = std::clamp(v.sub_lo, v.lo, v.hi), v1 = std::clamp(v.sub_hi, v.lo, v.hi);
  const Point p = vl.t.at(u0, v1), q = vl.t.at(u1, v0);
  w.start("rect").attr("data-kind", "subvolume");
  w.attr("data-h0", svg::exact(h.sub_lo)).attr("data-h1", svg::exact(h.sub_hi));
  w.attr("data-v0", svg::exact(v.sub_lo)).attr("data-v1", svg::exact(v.sub_hi));
  w.attr("x", p.x).attr("y", p.y).attr("width", q.x - p.x).attr("height", q.y - p.y);
  w.attr("fill", kSubvolumeFill).attr("fill-opacity", 0.55).attr("stroke", "none").end();
}

void draw_axes(svg::Writer &w, const ViewLayout &vl) {
  w.start("g").attr("data-kind", "axes");
  line(w, {vl.area.x0, vl.area.y1}, {vl.area.x1, vl.area.y1}, kInk, 1);
  line(w, {vl.area.x0, vl.area.y1}, {vl.area.x0, vl.area.y0}, kInk, 1);
  for (const TickMark &m : vl.ticks) {
    if (m.horizontal) {
      line(w, m.at, {m.at.x, m.at.y + kTickLength}, kInk, 1);
      if (!m.text.empty())
        text_at(w, {m.at.x, m.box.y1 - 1.5}, m.text, kTickFont, "middle", "monospace", &m.box);
    } else {
      line(w, m.at, {m.at.x - kTickLength, m.at.y}, kInk, 1);
      if (!m.text.empty())
        text_at(w, {m.box.x1, m.at.y + kTickFont * 0.36}, m.text, kTickFont, "end", "monospace",
                &m.box);
    }
  }
  text_at(w, {vl.h_title_box.x0, vl.h_title_box.y1 - kAxisFont * 0.15}, kAxisName[vl.def->h],
          kAxisFont, "start", "sans-serif");
  text_at(w, {vl.v_title_box.x0, vl.v_title_box.y1 - kAxisFont * 0.15}, kAxisName[vl.def->v],
          kAxisFont, "start", "sans-serif");
  w.end();
}

void draw_arrow(svg::Writer &w, const ProbeView &pv, const char *ink) {
  const double dx = pv.arrow_tip.x - pv.arrow_from.x, dy = pv.arrow_tip.y - pv.arrow_from.y;
  const double len = std::hypot(dx, dy);
  const Point u{dx / len, dy / len}, n{-u.y, u.x};
  const Point base{pv.arrow_tip.x - u.x * kArrowHead, pv.arrow_tip.y - u.y * kArrowHead};
  line(w, pv.arrow_from, base, ink, 1.6);
  const double half = kArrowHead / 2;
  const std::string points =
      svg::fixed(pv.arrow_tip.x) + "," + svg::fixed(pv.arrow_tip.y) + " " +
      svg::fixed(base.x + n.x * half) + "," + svg::fixed(base.y + n.y * half) + " " +
      svg::fixed(base.x - n.x * half) + "," + svg::fixed(base.y - n.y * half);
  w.start("polygon").attr("data-role", "direction").attr("points", points).attr("fill", ink).end();
}

void draw_probe(svg::Writer &w, const ProbeView &pv, const ViewAxes &def) {
  const Probe &p = *pv.probe;
  w.start("g").attr("data-kind", p.source ? "source" : "detector").attr("data-index", p.index);
  data_number(w, "data-x", p.pos.x);
  data_number(w, "data-y", p.pos.y);
  data_number(w, "data-z", p.pos.z);
  data_number(w, "data-r", p.record_radius);
  if (p.source) {
    data_number(w, "data-dx", p.dir.x);
    data_number(w, "data-dy", p.dir.y);
    data_number(w, "data-dz", p.dir.z);
  }
  w.attr("data-outside", p.outside ? "1" : "0");
  w.attr("data-shown", pv.shown == Shown::in ? "in" : pv.shown == Shown::edge ? "edge" : "none");
  const char *ink = p.outside ? kWarnInk : p.source ? kSourceInk : kDetectorInk;
  if (pv.shown != Shown::none) {
    if (pv.circle_px > 0) {
      w.start("circle").attr("data-role", "radius").attr("cx", pv.at.x).attr("cy", pv.at.y);
      w.attr("r", pv.circle_px).attr("fill", "none").attr("stroke", ink).attr("stroke-width", 1.5);
      w.attr("clip-path", std::string("url(#clip-") + def.name + ")").end();
    }
    w.start("circle").attr("data-role", "marker").attr("cx", pv.at.x).attr("cy", pv.at.y);
    w.attr("r", p.source ? kMarkerRadius : kCentreRadius);
    if (pv.shown == Shown::edge)
      w.attr("fill", "white").attr("stroke", ink).attr("stroke-dasharray", "2 1.5");
    else
      w.attr("fill", ink);
    w.end();
    if (pv.has_arrow) draw_arrow(w, pv, ink);
    if (pv.depth_sign != 0) {
      w.start("circle").attr("data-role", pv.depth_sign > 0 ? "toward-viewer" : "away-from-viewer");
      w.attr("cx", pv.at.x).attr("cy", pv.at.y).attr("r", kDepthRing);
      w.attr("fill", "none").attr("stroke", ink).attr("stroke-width", 1.2).end();
      if (pv.depth_sign < 0) {
        const double d = kDepthRing * std::numbers::sqrt2 / 2;
        line(w, {pv.at.x - d, pv.at.y - d}, {pv.at.x + d, pv.at.y + d}, ink, 1.2);
        line(w, {pv.at.x - d, pv.at.y + d}, {pv.at.x + d, pv.at.y - d}, ink, 1.2);
      }
    }
  }
  w.end();
}

// Where the segment from inside box b toward `from` leaves b.
Point box_exit(const Box &b, Point from) {
  const Point c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
  const double dx = from.x - c.x, dy = from.y - c.y;
  const double tx = dx != 0 ? ((b.x1 - b.x0) / 2) / std::fabs(dx) : HUGE_VAL;
  const double ty = dy != 0 ? ((b.y1 - b.y0) / 2) / std::fabs(dy) : HUGE_VAL;
  const double t = std::min({tx, ty, 1.0});
  return {c.x + dx * t, c.y + dy * t};
}

void draw_labels(svg::Writer &w, const ViewLayout &vl) {
  for (std::size_t i = 0; i < vl.labels.size(); ++i) {
    const PlacedLabel &l = vl.labels[i];
    if (!l.placed) continue;
    const LabelSpec &s = vl.label_specs[i];
    bool all_outside = true, any_source = false;
    std::string names;
    for (std::size_t k : vl.labelled[i]) {
      const Probe &p = *vl.probes[k].probe;
      all_outside &= p.outside;
      any_source |= p.source;
      names += (names.empty() ? "" : ",") + p.name;
    }
    const char *ink = all_outside ? kWarnInk : kInk;
    if (l.leader) {
      // From the marker itself: the rim of a detector's circle may lie on another marker.
      const double from = any_source ? kMarkerRadius : kCentreRadius;
      const Point end = box_exit(l.box, s.anchor);
      const double dx = end.x - s.anchor.x, dy = end.y - s.anchor.y;
      const double len = std::hypot(dx, dy);
      if (len > from) {
        const Point start{s.anchor.x + dx / len * from, s.anchor.y + dy / len * from};
        line(w, start, end, kLeaderInk, 0.8);
      }
    }
    w.start("text").attr("data-kind", "label").attr("data-for", names);
    w.attr("data-x0", l.box.x0).attr("data-y0", l.box.y0).attr("data-x1", l.box.x1);
    w.attr("data-y1", l.box.y1);
    w.attr("x", (l.box.x0 + l.box.x1) / 2).attr("y", (l.box.y0 + l.box.y1) / 2 + kLabelFont * 0.36);
    w.attr("font-size", kLabelFont).attr("font-family", "monospace").attr("text-anchor", "middle");
    w.attr("fill", ink).text(s.text).end();
  }
}

void draw_view(svg::Writer &w, const ViewLayout &vl, const std::array<AxisFrame, 3> &axes) {
  const AxisFrame &h = axes[vl.def->h], &v = axes[vl.def->v];
  w.start("g").attr("data-view", vl.def->name);
  w.attr("data-h", kAxisName[vl.def->h]).attr("data-v", kAxisName[vl.def->v]);
  w.attr("data-px0", svg::exact(vl.t.px0)).attr("data-py0", svg::exact(vl.t.py0));
  w.attr("data-scale", svg::exact(vl.t.scale));
  text_at(w, {(vl.title_box.x0 + vl.title_box.x1) / 2, vl.title_box.y1 - kTitleFont * 0.15},
          std::string(vl.def->name) + " view", kTitleFont, "middle", "sans-serif");
  w.start("g").attr("clip-path", std::string("url(#clip-") + vl.def->name + ")");
  draw_frame(w, vl, h, v);
  w.end();
  draw_axes(w, vl);
  for (const ProbeView &pv : vl.probes) draw_probe(w, pv, *vl.def);
  draw_labels(w, vl);
  w.end();
}

// ---- the caption

std::string plural(long n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Lines of at most kCaptionChars code points, broken at a blank where there is one
// in the second half of the line.
std::vector<std::string> wrap(const std::string &valid_utf8) {
  std::vector<std::string> lines;
  std::size_t start = 0, count = 0, last_blank = std::string::npos;
  for (std::size_t i = 0; i <= valid_utf8.size(); ++i) {
    if (i == valid_utf8.size()) {
      lines.push_back(valid_utf8.substr(start));
      break;
    }
    const unsigned char b = static_cast<unsigned char>(valid_utf8[i]);
    if ((b & 0xC0) == 0x80) continue;  // inside a character
    if (count == kCaptionChars) {
      const std::size_t cut = last_blank != std::string::npos ? last_blank : i;
      lines.push_back(valid_utf8.substr(start, cut - start));
      start = cut == i ? i : cut + 1;
      count = 0;
      last_blank = std::string::npos;
      for (std::size_t j = start; j < i; ++j)
        if ((static_cast<unsigned char>(valid_utf8[j]) & 0xC0) != 0x80) ++count;
    }
    // A blank early in the line would leave a stub of a line: cut the word instead.
    if (b == ' ' && count >= kCaptionChars / 2) last_blank = i;
    ++count;
  }
  return lines;
}

std::string name_list(const std::vector<std::string> &names) {
  std::string s;
  for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i)
    s += (i ? ", " : "") + names[i];
  if (names.size() > kListedNames)
    s += " and " + std::to_string(names.size() - kListedNames) + " more";
  return s;
}

std::vector<std::string> caption(const SimConfig &c, const std::array<AxisFrame, 3> &axes,
                                 const std::vector<Probe> &probes,
                                 const std::vector<ViewLayout> &views) {
  std::vector<std::string> out;
  const AxisFrame &x = axes[X], &y = axes[Y], &z = axes[Z];
  const std::string size =
      c.xstep == c.ystep && c.xstep == c.zstep
          ? svg::label(c.xstep)
          : svg::label(c.xstep) + " × " + svg::label(c.ystep) + " × " + svg::label(c.zstep);
  out.push_back("Image volume: " + std::to_string(x.nvox) + " × " + std::to_string(y.nvox) + " × " +
                std::to_string(z.nvox) + " voxels of size " + size + ", " + svg::label(x.extent) +
                " × " + svg::label(y.extent) + " × " + svg::label(z.extent) +
                " (lengths in the unit of the configuration)");
  std::string flat;
  for (int a = 0; a < 3; ++a)
    if (axes[a].nominal) flat += std::string(flat.empty() ? "" : ", ") + kAxisName[a];
  if (!flat.empty())
    out.push_back(
        "No drawable extent along " + flat +
        ": the frame drawn dashed there is a nominal one, reaching the sources and detectors");
  std::string ranges;
  for (int a = 0; a < 3; ++a)
    ranges += std::string(ranges.empty() ? "" : ", ") + kAxisName[a] + " " +
              std::to_string(axes[a].first) + " to " + std::to_string(axes[a].last);
  if (x.sub_empty)
    out.push_back("Sub-volume: empty (" + ranges + ")");
  else
    out.push_back("Sub-volume (shaded): voxels " + ranges + ": " +
                  std::to_string(static_cast<long>(x.last) - x.first + 1) + " × " +
                  std::to_string(static_cast<long>(y.last) - y.first + 1) + " × " +
                  std::to_string(static_cast<long>(z.last) - z.first + 1) + " voxels");
  out.push_back(plural(c.nsrc, "source", "sources") + ", " +
                plural(c.ndet, "detector", "detectors") + ", " +
                plural(c.ntissue, "tissue type", "tissue types") + "; numbered in file order");
  out.push_back("Time gates: " + std::to_string(c.ngates) + " of width " +
                svg::label(c.gate_width) + " from " + svg::label(c.start_time));
  // A tab or line end would not show, or break the line: shown as U+FFFD too.
  std::string seg = svg::sanitize(c.seg_file);
  for (std::size_t at; (at = seg.find_first_of("\t\n\r")) != std::string::npos;)
    seg.replace(at, 1, svg::kReplacement);
  std::vector<std::string> seg_lines = wrap("Segmentation file: " + (seg.empty() ? "none" : seg));
  out.insert(out.end(), seg_lines.begin(), seg_lines.end());

  std::vector<std::string> outside, edge, unknown;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    if (probes[i].outside) outside.push_back(probes[i].name);
    bool at_edge = false, missing = false;
    for (const ViewLayout &vl : views) {
      at_edge |= vl.probes[i].shown == Shown::edge;
      missing |= vl.probes[i].shown == Shown::none;
    }
    if (missing)
      unknown.push_back(probes[i].name);
    else if (at_edge)
      edge.push_back(probes[i].name);
  }
  auto list_line = [&](const char *what, const std::vector<std::string> &names) {
    if (names.empty()) return;
    std::vector<std::string> lines = wrap(what + name_list(names));
    out.insert(out.end(), lines.begin(), lines.end());
  };
  list_line("Outside the image volume (orange): ", outside);
  list_line("Beyond the shown stretch, drawn hollow at its edge: ", edge);
  list_line("Not drawn where a coordinate is not a number: ", unknown);
  long left_out = 0;
  for (const ViewLayout &vl : views)
    for (const PlacedLabel &l : vl.labels) left_out += !l.placed;
  if (left_out > 0)
    out.push_back("Labels left out where a view is crowded: " + std::to_string(left_out));
  return out;
}

void draw_legend(svg::Writer &w, double y) {
  double x = kCanvasMargin + 10;
  auto item_text = [&](const char *s, double width) {
    text_at(w, {x + 14, y + 4}, s, kCaptionFont, "start", "sans-serif");
    x += width;
  };
  w.start("g").attr("data-kind", "legend");
  w.start("circle")
      .attr("cx", x + 4)
      .attr("cy", y)
      .attr("r", kMarkerRadius)
      .attr("fill", kSourceInk)
      .end();
  item_text("source; arrow: its direction, ring: toward the viewer, crossed ring: away", 470);
  w.start("circle").attr("cx", x + 4).attr("cy", y).attr("r", 6.0).attr("fill", "none");
  w.attr("stroke", kDetectorInk).attr("stroke-width", 1.5).end();
  item_text("detector, circle of its radius", 220);
  w.start("rect").attr("x", x - 2).attr("y", y - 6).attr("width", 12.0).attr("height", 12.0);
  w.attr("fill", kSubvolumeFill).attr("fill-opacity", 0.55).end();
  item_text("sub-volume", 110);
  w.start("circle")
      .attr("cx", x + 4)
      .attr("cy", y)
      .attr("r", kMarkerRadius)
      .attr("fill", kWarnInk)
      .end();
  item_text("outside the image volume", 220);
  w.end();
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

Box text_box(std::string_view text, Point centre, double font_size) {
  std::size_t glyphs = 0;
  for (char ch : text) glyphs += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  const double half_w = (glyphs * kMonoAdvance * font_size) / 2 + 1;
  const double half_h = font_size / 2;
  return {centre.x - half_w, centre.y - half_h, centre.x + half_w, centre.y + half_h};
}

std::vector<PlacedLabel> place_labels(const std::vector<LabelSpec> &specs, Point centre,
                                      const Box &region, Obstacles obstacles) {
  std::vector<PlacedLabel> out(specs.size());
  // Turns away from the outward ray, the smallest first.
  std::vector<int> turns = {0};
  for (int deg = kLabelTurnDegrees; deg <= 180; deg += kLabelTurnDegrees) {
    turns.push_back(deg);
    if (deg != 180) turns.push_back(-deg);
  }
  auto gap = [](const Box &b, const LabelSpec &s) {
    const double nx = std::clamp(s.anchor.x, b.x0, b.x1), ny = std::clamp(s.anchor.y, b.y0, b.y1);
    return std::hypot(s.anchor.x - nx, s.anchor.y - ny) - s.clearance;
  };
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const LabelSpec &s = specs[i];
    const Box size = text_box(s.text, {0, 0}, kLabelFont);
    const double hw = size.x1, hh = size.y1;
    double ox = s.anchor.x - centre.x, oy = s.anchor.y - centre.y;
    const double d = std::hypot(ox, oy);
    if (d < 1.0) {  // at the centre no direction is outward: up and to the right
      ox = std::numbers::sqrt2 / 2;
      oy = -std::numbers::sqrt2 / 2;
    } else {
      ox /= d;
      oy /= d;
    }
    // A label beside its marker, without a leader line, must be clearly
    // nearer to it than to any other marker, or it would be read as that one's.
    auto unambiguous = [&](const Box &b) {
      const double own = gap(b, s);
      for (const LabelSpec &o : specs) {
        const bool same_place =
            std::fabs(o.anchor.x - s.anchor.x) < 1 && std::fabs(o.anchor.y - s.anchor.y) < 1;
        if (!same_place && gap(b, o) < kLabelNearer * own + kLabelGap) return false;
      }
      return true;
    };
    auto fits = [&](const Box &b) {
      if (!contains(region, b)) return false;
      for (const Box &o : obstacles.boxes)
        if (overlap(o, b)) return false;
      for (const Disc &o : obstacles.discs)
        if (overlap(b, o)) return false;
      return true;
    };
    for (int ring = 0; ring < kLabelRings && !out[i].placed; ++ring) {
      const double dist = s.clearance + kLabelGap + ring * kLabelRingStep;
      for (int deg : turns) {
        const double a = deg * std::numbers::pi / 180;
        const double ux = ox * std::cos(a) - oy * std::sin(a);
        const double uy = ox * std::sin(a) + oy * std::cos(a);
        // The box touches the circle of radius dist around the anchor.
        const double reach = dist + std::fabs(ux) * hw + std::fabs(uy) * hh;
        const Point c{s.anchor.x + ux * reach, s.anchor.y + uy * reach};
        const Box b{c.x - hw, c.y - hh, c.x + hw, c.y + hh};
        if (fits(b) && (ring > 0 || unambiguous(b))) {
          out[i] = {true, ring > 0, b};
          obstacles.boxes.push_back(b);
          break;
        }
      }
    }
  }
  return out;
}

std::string geometry_picture(const SimConfig &c) {
  const std::vector<Probe> probes = collect_probes(c);
  const std::array<AxisFrame, 3> axes = frame_axes(c, probes);
  std::vector<ViewLayout> views;
  for (int i = 0; i < static_cast<int>(kViews.size()); ++i)
    views.push_back(lay_view(i, axes, probes));
  const std::vector<std::string> lines = caption(c, axes, probes, views);

  const double width = 2 * kCanvasMargin + kViews.size() * kSlotWidth;
  const double caption_top = kCanvasMargin + kSlotHeight + 8;
  const double height = caption_top + (lines.size() + 2) * kCaptionLine + kCanvasMargin;
  svg::Writer w;
  w.start("svg").attr("xmlns", "http://www.w3.org/2000/svg");
  w.attr("width", width).attr("height", height);
  w.attr("viewBox", "0 0 " + svg::fixed(width) + " " + svg::fixed(height));
  w.attr("data-nsrc", c.nsrc).attr("data-ndet", c.ndet);
  w.start("title").text("Geometry of the run: image volume, sources and detectors").end();
  w.start("defs");
  for (const ViewLayout &vl : views) {
    w.start("clipPath").attr("id", std::string("clip-") + vl.def->name);
    w.start("rect").attr("x", vl.area.x0).attr("y", vl.area.y0);
    w.attr("width", vl.area.x1 - vl.area.x0).attr("height", vl.area.y1 - vl.area.y0).end();
    w.end();
  }
  w.end();
  w.start("rect").attr("width", width).attr("height", height).attr("fill", "white").end();
  for (const ViewLayout &vl : views) draw_view(w, vl, axes);
  draw_legend(w, caption_top + kCaptionLine / 2);
  w.start("g").attr("data-kind", "caption");
  for (std::size_t i = 0; i < lines.size(); ++i)
    text_at(w, {kCanvasMargin + 10, caption_top + (i + 2) * kCaptionLine}, lines[i], kCaptionFont,
            "start", "sans-serif");
  w.end();
  w.end();
  return w.document();
}

}  // namespace picture
