/*
 * Turns a finished ViewLayout into SVG elements, written in order to one svg::Writer. draw_view
 * opens a group for a view, draws the frame and sub-volume inside a clipped group, then the axes,
 * the probes and the labels; SVG paints in document order, so later parts lie over earlier ones.
 * Positions come from the layout, and the code here adds only small offsets for baselines and
 * arrowheads. The data- attributes carry the numbers behind the shapes for a program that reads
 * the picture. Each start() needs its own end(), and the clip paths are referred to by the view's
 * name. draw_legend stands apart and repeats the probe and sub-volume styles by hand.
 */
#include "picture/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace picture {
namespace {

constexpr double kArrowHead = 6.0;
constexpr double kEdgeStroke = 1.5;

constexpr const char *kInk = "#222222";
constexpr const char *kFrameFill = "#f7f7f7";
constexpr const char *kSubvolumeFill = "#9ecae1";
constexpr const char *kSourceInk = "#1f5fbf";
constexpr const char *kDetectorInk = "#1a8a3a";
constexpr const char *kWarnInk = "#e06000";
constexpr const char *kLeaderInk = "#888888";

void data_number(svg::Writer &w, const char *name, double v) {
  // An infinite or NaN value leaves the attribute out altogether, so a reader must allow for its
  // absence.
  if (std::isfinite(v)) w.attr_exact(name, v);
}

void line(svg::Writer &w, Point a, Point b, const char *ink, double width) {
  w.start("line").attr("x1", a.x).attr("y1", a.y).attr("x2", b.x).attr("y2", b.y);
  w.attr("stroke", ink).attr("stroke-width", width).end();
}

void draw_frame(svg::Writer &w, const ViewLayout &vl, const AxisFrame &h, const AxisFrame &v) {
  // The axis v grows upward but SVG's y grows downward, so (0, v.frame) is the top left corner and
  // (h.frame, 0) the bottom right, which keeps width and height positive.
  const Point a = vl.t.at(0, v.frame), b = vl.t.at(h.frame, 0);
  const bool nominal = h.nominal || v.nominal;
  w.start("rect").attr("data-kind", "volume");
  w.attr("data-h-extent", svg::exact(h.frame)).attr("data-v-extent", svg::exact(v.frame));
  w.attr("data-nominal", nominal ? "1" : "0");
  w.attr("x", a.x).attr("y", a.y).attr("width", b.x - a.x).attr("height", b.y - a.y);
  w.attr("fill", kFrameFill).attr("stroke", nominal ? kWarnInk : kInk).attr("stroke-width", 1.5);
  if (nominal) w.attr("stroke-dasharray", "6 4");
  w.end();
  // frame_axes() gives all three axes the same sub_empty, so asking h also answers for v and for
  // the axis not shown.
  if (h.sub_empty) return;
  // The sub-volume may reach beyond the shown stretch; shade what is shown.
  const double u0 = std::clamp(h.sub_lo, h.lo, h.hi), u1 = std::clamp(h.sub_hi, h.lo, h.hi);
  // With a stretch of -8 to 208, a sub-volume from 150 to 250 is shaded from 150 to 208, and one
  // from 300 to 400 shrinks to zero width at 208, which SVG does not paint.
  const double v0 = std::clamp(v.sub_lo, v.lo, v.hi), v1 = std::clamp(v.sub_hi, v.lo, v.hi);
  const Point p = vl.t.at(u0, v1), q = vl.t.at(u1, v0);
  w.start("rect").attr("data-kind", "subvolume");
  // The ends before clamping, so that the true sub-volume can be read even where the shading is
  // cut.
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
      // The text is empty where add_tick() dropped a label that would touch its neighbour; the
      // tick line stays.
      if (!m.text.empty())
        text_at(w, {m.at.x, m.box.y1 - 1.5}, m.text, kTickFont, "middle", "monospace", &m.box);
    } else {
      line(w, m.at, {m.at.x - kTickLength, m.at.y}, kInk, 1);
      if (!m.text.empty())
        text_at(w, {m.box.x1, m.at.y + kTickFont * 0.36}, m.text, kTickFont, "end", "monospace",
                &m.box);
    }
  }
  // SVG places text by its baseline, so the title sits a little above the bottom of its box to
  // leave room for descenders.
  text_at(w, {vl.h_title_box.x0, vl.h_title_box.y1 - kAxisFont * 0.15}, kAxisName[vl.def->h],
          kAxisFont, "start", "sans-serif");
  text_at(w, {vl.v_title_box.x0, vl.v_title_box.y1 - kAxisFont * 0.15}, kAxisName[vl.def->v],
          kAxisFont, "start", "sans-serif");
  w.end();
}

// A filled arrowhead: its tip, and a base of width 2 × half at `length`
// behind the tip along the unit vector u.
void arrowhead(svg::Writer &w, const char *role, Point tip, Point u, double length, double half,
               const char *ink) {
  // u turned by a quarter. With tip (10, 5), u (1, 0), length 6 and half 3, the base centre is (4,
  // 5) and the corners are (10, 5), (4, 8) and (4, 2).
  const Point n{-u.y, u.x};
  const Point base{tip.x - u.x * length, tip.y - u.y * length};
  std::string points;
  for (const Point p : {tip, Point{base.x + n.x * half, base.y + n.y * half}, Point{base.x - n.x * half, base.y - n.y * half}}) {
    if (!points.empty()) points += ' ';
    svg::append_fixed(points, p.x);
    points += ',';
    svg::append_fixed(points, p.y);
  }
  w.start("polygon").attr("data-role", role).attr("points", points).attr("fill", ink).end();
}

void draw_arrow(svg::Writer &w, const ProbeView &pv, const char *ink) {
  const double dx = pv.arrow_tip.x - pv.arrow_from.x, dy = pv.arrow_tip.y - pv.arrow_from.y;
  const double len = std::hypot(dx, dy);
  // The two ends must lie apart, as their distance is the divisor; draw_probe() comes here only
  // when has_arrow is set.
  const Point u{dx / len, dy / len};
  const Point base{pv.arrow_tip.x - u.x * kArrowHead, pv.arrow_tip.y - u.y * kArrowHead};
  // The shaft stops at the base of the head, or its blunt end would show around the tip.
  line(w, pv.arrow_from, base, ink, 1.6);
  arrowhead(w, "direction", pv.arrow_tip, u, kArrowHead, kArrowHead / 2, ink);
}

// An arrowhead inside the ring of a probe at the edge, pointing out of the
// view toward where the probe lies.
void draw_beyond(svg::Writer &w, Point centre, Point beyond, const char *ink) {
  // The ring's stroke is centred on its radius and reaches 0.75 inward, so a tip 1.5 short of the
  // radius stays clear of it.
  const double tip = kEdgeRadius - kEdgeStroke;
  const Point at{centre.x + beyond.x * tip, centre.y + beyond.y * tip};
  // The base lies 0.45 of the radius behind the centre, its corners about 0.67 of the radius from
  // it, so the head stays within the ring. `beyond` must have length 1.
  arrowhead(w, "beyond", at, beyond, tip + kEdgeRadius * 0.45, kEdgeRadius * 0.5, ink);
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
  // Being outside the volume outranks the kind of probe: the orange replaces both blue and green.
  const char *ink = p.outside ? kWarnInk : p.source ? kSourceInk : kDetectorInk;
  // A probe that is not shown still leaves its group and data attributes; only the shapes are
  // missing.
  if (pv.shown != Shown::none) {
    if (pv.circle_px > 0) {
      w.start("circle").attr("data-role", "radius").attr("cx", pv.at.x).attr("cy", pv.at.y);
      w.attr("r", pv.circle_px).attr("fill", "none").attr("stroke", ink).attr("stroke-width", 1.5);
      // Only the radius circle is clipped, as it may be far larger than the view; a marker at the
      // edge stays whole.
      w.attr("clip-path", std::string("url(#clip-") + def.name + ")").end();
    }
    w.start("circle").attr("data-role", "marker").attr("cx", pv.at.x).attr("cy", pv.at.y);
    w.attr("r", marker_radius(pv));
    if (pv.shown == Shown::edge)
      w.attr("fill", "white").attr("stroke", ink).attr("stroke-width", kEdgeStroke);
    else
      w.attr("fill", ink);
    w.end();
    if (pv.shown == Shown::edge) draw_beyond(w, pv.at, pv.beyond, ink);
    if (pv.has_arrow) draw_arrow(w, pv, ink);
    if (pv.depth_sign != 0) {
      w.start("circle").attr("data-role", pv.depth_sign > 0 ? "toward-viewer" : "away-from-viewer");
      w.attr("cx", pv.at.x).attr("cy", pv.at.y).attr("r", kDepthRing);
      w.attr("fill", "none").attr("stroke", ink).attr("stroke-width", 1.2).end();
      if (pv.depth_sign < 0) {
        // Half the side of the square inscribed in the ring, so the cross ends on it: for a radius
        // of 10, d is about 7.07, and 7.07² + 7.07² is 100.
        const double d = kDepthRing * std::numbers::sqrt2 / 2;
        line(w, {pv.at.x - d, pv.at.y - d}, {pv.at.x + d, pv.at.y + d}, ink, 1.2);
        line(w, {pv.at.x - d, pv.at.y + d}, {pv.at.x + d, pv.at.y - d}, ink, 1.2);
      }
    }
  }
  w.end();
}

void draw_labels(svg::Writer &w, const ViewLayout &vl) {
  for (std::size_t i = 0; i < vl.labels.size(); ++i) {
    // labels, label_specs and labelled share the index i; the entries of labelled[i] are in turn
    // indices into vl.probes.
    const PlacedLabel &l = vl.labels[i];
    if (!l.placed) continue;
    const LabelSpec &s = vl.label_specs[i];
    bool all_outside = true;
    std::string names;
    for (std::size_t k : vl.labelled[i]) {
      const Probe &p = *vl.probes[k].probe;
      // A shared label turns orange only when every probe it names is outside; one inside keeps it
      // dark.
      all_outside &= p.outside;
      names += (names.empty() ? "" : ",") + p.name;
    }
    const char *ink = all_outside ? kWarnInk : kInk;
    if (l.leader) {
      w.start("line").attr("data-kind", "leader").attr("data-for", names);
      w.attr("x1", l.leader_line.a.x).attr("y1", l.leader_line.a.y);
      w.attr("x2", l.leader_line.b.x).attr("y2", l.leader_line.b.y);
      w.attr("stroke", kLeaderInk).attr("stroke-width", 0.8).end();
    }
    w.start("text").attr("data-kind", "label").attr("data-for", names);
    w.attr("data-x0", l.box.x0).attr("data-y0", l.box.y0).attr("data-x1", l.box.x1);
    w.attr("data-y1", l.box.y1);
    // The box's centre, with the baseline lowered by 0.36 of the font size so that the characters
    // look centred in height.
    w.attr("x", (l.box.x0 + l.box.x1) / 2).attr("y", (l.box.y0 + l.box.y1) / 2 + kLabelFont * 0.36);
    w.attr("font-size", kLabelFont).attr("font-family", "monospace").attr("text-anchor", "middle");
    w.attr("fill", ink).text(s.text).end();
  }
}

}  // namespace

void text_at(svg::Writer &w, Point p, std::string_view s, double font, const char *anchor,
             const char *family, const Box *box) {
  w.start("text");
  // Passing a box is what marks the text as a tick label, with the room the layout gave it.
  if (box != nullptr) {
    w.attr("data-kind", "tick").attr("data-x0", box->x0).attr("data-y0", box->y0);
    w.attr("data-x1", box->x1).attr("data-y1", box->y1);
  }
  w.attr("x", p.x).attr("y", p.y).attr("font-size", font);
  w.attr("font-family", family).attr("text-anchor", anchor).attr("fill", kInk).text(s).end();
}

void draw_view(svg::Writer &w, const ViewLayout &vl, const std::array<AxisFrame, 3> &axes) {
  const AxisFrame &h = axes[vl.def->h], &v = axes[vl.def->v];
  w.start("g").attr("data-view", vl.def->name);
  w.attr("data-h", kAxisName[vl.def->h]).attr("data-v", kAxisName[vl.def->v]);
  // Exact, so that a reader can turn pixels back into lengths: with px0 50 and scale 2, a mark at
  // x 70 lies at 10 along h.
  w.attr("data-px0", svg::exact(vl.t.px0)).attr("data-py0", svg::exact(vl.t.py0));
  w.attr("data-scale", svg::exact(vl.t.scale));
  text_at(w, {(vl.title_box.x0 + vl.title_box.x1) / 2, vl.title_box.y1 - kTitleFont * 0.15},
          std::string(vl.def->name) + " view", kTitleFont, "middle", "sans-serif");
  // Closed again before the axes, whose ticks and titles lie outside the view's area and would be
  // cut off.
  w.start("g").attr("clip-path", std::string("url(#clip-") + vl.def->name + ")");
  draw_frame(w, vl, h, v);
  w.end();
  draw_axes(w, vl);
  for (const ProbeView &pv : vl.probes) draw_probe(w, pv, *vl.def);
  draw_labels(w, vl);
  w.end();
}

void draw_legend(svg::Writer &w, double y) {
  double x = kCanvasMargin + 10;
  // Writes the words for the symbol just drawn at x, then moves x on, so each symbol must come
  // before its text. The widths are set by hand: the items start 10, 480, 700, 810 and 1030 from
  // the margin, and a longer text needs a larger width.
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
  // Spans x - 2 to x + 10, so its centre is x + 4 like that of the circles.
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
  w.start("circle").attr("cx", x + 4).attr("cy", y).attr("r", kEdgeRadius).attr("fill", "white");
  w.attr("stroke", kWarnInk).attr("stroke-width", kEdgeStroke).end();
  draw_beyond(w, {x + 4, y}, {1, 0}, kWarnInk);
  item_text("beyond the view, drawn at its edge", 260);
  w.end();
}

}  // namespace picture
