#include "picture/view.h"

#include <algorithm>
#include <cmath>

#include "model/check.h"
#include "picture/axes.h"
#include "picture/spatial_grid.h"

namespace picture {
namespace {

constexpr double kPlot = 300.0;  // side of the square a view is fitted into
constexpr double kPlotLeft = 100.0;
constexpr double kPlotTop = 62.0;
constexpr double kSlotInset = 2.0;  // keeps labels of neighbouring views apart

constexpr double kArrowLength = 36.0;      // an in-plane unit direction
constexpr double kArrowMinInPlane = 0.25;  // below: drawn as toward or away from the viewer
// A larger circle around a centre in view lies wholly out of sight anyway.
constexpr double kCircleMax = 2.0 * kPlot;

constexpr double kSameSpot = 0.5;  // pixels apart below which markers share a label
constexpr double kSpotCell = 16.0;  // the grid the spots are found in: a few markers a cell
constexpr std::size_t kLabelChars = 24;
constexpr double kLabelClearanceMax = 40.0;  // labels of larger circles sit by the centre
constexpr double kOutlineClear = 2.0;  // half the width of the volume's outline kept free of labels

double drawn_radius(double r) { return std::isfinite(r) && r > 0 ? r : 0.0; }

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

ProbeView project(const Probe &p, const ViewAxes &def, const AxisFrame &h, const AxisFrame &v,
                  const Transform &t) {
  ProbeView pv{&p, Shown::in, {0, 0}, 0.0, false, {0, 0}, {0, 0}, 0, {0, 0}};
  double u = coord(p.pos, def.h), w = coord(p.pos, def.v);
  if (std::isnan(u) || std::isnan(w)) {
    pv.shown = Shown::none;
    return pv;
  }
  if (u < h.lo || u > h.hi || w < v.lo || w > v.hi) {
    pv.shown = Shown::edge;
    // By the side it lies beyond, not by the distance, which may be infinite.
    const double bx = (u > h.hi) - (u < h.lo), by = (w < v.lo) - (w > v.hi);
    const double n = std::hypot(bx, by);
    pv.beyond = {bx / n, by / n};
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

}  // namespace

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
  // The volume's outline, nominal or not: a label across it would be hard to read.
  const Point f0 = vl.t.at(0, v.frame), f1 = vl.t.at(h.frame, 0);
  for (const Box &edge : {Box{f0.x, f0.y, f1.x, f0.y}, Box{f0.x, f1.y, f1.x, f1.y},
                          Box{f0.x, f0.y, f0.x, f1.y}, Box{f1.x, f0.y, f1.x, f1.y}})
    obstacles.boxes.push_back({edge.x0 - kOutlineClear, edge.y0 - kOutlineClear,
                               edge.x1 + kOutlineClear, edge.y1 + kOutlineClear});
  for (const Probe &p : probes) vl.probes.push_back(project(p, *vl.def, h, v, vl.t));
  SpatialGrid spots(vl.slot, kSpotCell);  // the labels' anchors
  for (std::size_t i = 0; i < vl.probes.size(); ++i) {
    const ProbeView &pv = vl.probes[i];
    if (pv.shown == Shown::none) continue;
    if (pv.has_arrow)
      obstacles.boxes.push_back({std::min(pv.arrow_from.x, pv.arrow_tip.x) - 2,
                                 std::min(pv.arrow_from.y, pv.arrow_tip.y) - 2,
                                 std::max(pv.arrow_from.x, pv.arrow_tip.x) + 2,
                                 std::max(pv.arrow_from.y, pv.arrow_tip.y) + 2});
    double clearance = marker_radius(pv);
    if (pv.depth_sign != 0) clearance = std::max(clearance, kDepthRing);
    if (pv.circle_px <= kLabelClearanceMax) clearance = std::max(clearance, pv.circle_px);
    // Its own label keeps outside this disc anyway; other labels must too.
    obstacles.discs.push_back({pv.at, clearance + 1});
    // Markers drawn on one spot (a ring seen edge on, repeated blocks) share
    // one label: the first label on the spot, found among those near it.
    std::size_t g = vl.label_specs.size();
    spots.any(grown({pv.at.x, pv.at.y, pv.at.x, pv.at.y}, 2 * kSameSpot), [&](std::uint32_t k) {
      if (k < g && same_spot(vl.label_specs[k].anchor, pv.at)) g = k;
      return false;
    });
    if (g == vl.label_specs.size()) {
      vl.label_specs.push_back({"", pv.at, clearance, 0});
      vl.labelled.emplace_back();
      spots.insert({pv.at.x, pv.at.y, pv.at.x, pv.at.y}, static_cast<std::uint32_t>(g));
    }
    vl.label_specs[g].clearance = std::max(vl.label_specs[g].clearance, clearance);
    vl.label_specs[g].marker = std::max(vl.label_specs[g].marker, marker_radius(pv));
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

}  // namespace picture
