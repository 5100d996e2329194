// Label placement as it was first written: every place tried against every
// object drawn and every label placed, quadratic in the number of labels.
// The model that picture::place_labels must agree with exactly, place for
// place and bit for bit.
#include "tests/picture/labels_reference.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace labels_reference {

using namespace picture;

namespace {

constexpr double kLabelGap = 3.0;
constexpr double kLabelRingStep = 12.0;
constexpr int kLabelRings = 12;
constexpr int kLabelTurnDegrees = 15;
constexpr double kLabelNearer = 2.0;  // how much nearer its own marker a label must be
constexpr double kLeaderMargin = 1.0;  // a leader line's distance from other markers
constexpr int kPlacementPasses = 4;

bool same_place(const LabelSpec &a, const LabelSpec &b) {
  return std::fabs(a.anchor.x - b.anchor.x) < 1 && std::fabs(a.anchor.y - b.anchor.y) < 1;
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

// The leader line of a label in box b: from the rim of its marker to the box.
Segment leader(const Box &b, const LabelSpec &s) {
  const Point end = box_exit(b, s.anchor);
  const double dx = end.x - s.anchor.x, dy = end.y - s.anchor.y;
  const double len = std::hypot(dx, dy);
  if (len <= s.marker) return {end, end};
  return {{s.anchor.x + dx / len * s.marker, s.anchor.y + dy / len * s.marker}, end};
}

// One pass of the placement: the labels in the given order, each at the
// first free place it finds.
std::vector<PlacedLabel> place_in_order(const std::vector<LabelSpec> &specs,
                                        const std::vector<std::size_t> &order, Point centre,
                                        const Box &region, Obstacles obstacles) {
  std::vector<PlacedLabel> out(specs.size());
  // Turns away from the outward ray, the smallest first.
  std::vector<int> turns = {0};
  for (int deg = kLabelTurnDegrees; deg <= 180; deg += kLabelTurnDegrees) {
    turns.push_back(deg);
    if (deg != 180) turns.push_back(-deg);
  }
  std::vector<std::size_t> placed;  // the labels placed so far
  std::vector<Segment> leaders;
  std::vector<std::size_t> leader_of;  // the label of each leader line
  // A leader line that met another, ran through a label or passed over a
  // marker would join a label to the wrong marker in the reader's eye; among
  // the labels of one spot no such mistake can happen.
  auto clear_leader = [&](const Segment &line, std::size_t own) {
    for (std::size_t k = 0; k < leaders.size(); ++k)
      if (!same_place(specs[leader_of[k]], specs[own]) && cross(line, leaders[k])) return false;
    for (std::size_t j : placed)
      if (!same_place(specs[j], specs[own]) && overlap(out[j].box, line)) return false;
    for (std::size_t j = 0; j < specs.size(); ++j)
      if (j != own && !same_place(specs[j], specs[own]) &&
          distance(specs[j].anchor, line) <= specs[j].marker + kLeaderMargin)
        return false;
    return true;
  };
  auto gap = [](const Box &b, const LabelSpec &s) {
    const double nx = std::clamp(s.anchor.x, b.x0, b.x1), ny = std::clamp(s.anchor.y, b.y0, b.y1);
    return std::hypot(s.anchor.x - nx, s.anchor.y - ny) - s.clearance;
  };
  for (std::size_t i : order) {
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
      for (const LabelSpec &o : specs)
        if (!same_place(o, s) && gap(b, o) < kLabelNearer * own + kLabelGap) return false;
      return true;
    };
    auto fits = [&](const Box &b) {
      if (!contains(region, b)) return false;
      for (const Box &o : obstacles.boxes)
        if (overlap(o, b)) return false;
      for (const Disc &o : obstacles.discs)
        if (overlap(b, o)) return false;
      for (std::size_t k = 0; k < leaders.size(); ++k)
        if (!same_place(specs[leader_of[k]], s) && overlap(b, leaders[k])) return false;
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
        if (!fits(b) || (ring == 0 && !unambiguous(b))) continue;
        Segment line{};
        if (ring > 0) {
          line = leader(b, s);
          if (!clear_leader(line, i)) continue;
        }
        out[i] = {true, ring > 0, b, line};
        obstacles.boxes.push_back(b);
        placed.push_back(i);
        if (ring > 0) {
          leaders.push_back(line);
          leader_of.push_back(i);
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::vector<PlacedLabel> place_labels(const std::vector<LabelSpec> &specs, Point centre,
                                      const Box &region, Obstacles obstacles) {
  std::vector<std::size_t> order(specs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<PlacedLabel> best = place_in_order(specs, order, centre, region, obstacles);
  auto left_out = [](const std::vector<PlacedLabel> &labels) {
    return std::count_if(labels.begin(), labels.end(), [](const PlacedLabel &l) { return !l.placed; });
  };
  // A label that found no place was often crowded out by the places its
  // neighbours took first: it goes first in the next pass.
  std::vector<PlacedLabel> last = best;
  for (int pass = 1; pass < kPlacementPasses && left_out(best) > 0; ++pass) {
    std::stable_partition(order.begin(), order.end(),
                          [&](std::size_t i) { return !last[i].placed; });
    last = place_in_order(specs, order, centre, region, obstacles);
    if (left_out(last) < left_out(best)) best = last;
  }
  return best;
}

}  // namespace labels_reference
