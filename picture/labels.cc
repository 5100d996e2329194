#include "picture/labels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "picture/coverage.h"
#include "picture/spatial_grid.h"

namespace picture {
namespace {

constexpr double kLabelGap = 3.0;
constexpr double kLabelRingStep = 12.0;
constexpr int kLabelRings = 12;
constexpr int kLabelTurnDegrees = 15;
constexpr double kLabelNearer = 2.0;  // how much nearer its own marker a label must be
constexpr double kLeaderMargin = 1.0;  // a leader line's distance from other markers
constexpr int kPlacementPasses = 4;

// Turns away from the outward ray, the smallest first: 0, 15, -15, ..., 180.
constexpr int kTurns = 2 * (180 / kLabelTurnDegrees);
// About a short label's width: most questions touch a cell or two.
constexpr double kGridCell = 16.0;
// A length no picture comes near: beyond it the sum of squares may lose
// its precision or overflow, and the rough leader line is not used.
constexpr double kFarBeyondPicture = 1e100;
// Coordinates below it, in pixels, are rounded by a billionth of a pixel at
// most however they are combined, far less than a verdict's band below.
constexpr double kModestCoordinate = 1e5;
// Added to the reach of a question about distances, so that rounding in the
// test itself can never put an object beyond the cells asked about.
constexpr double kReachSlack = 1.0;

struct Turn {
  double cos, sin;
};

std::array<Turn, kTurns> turns() {
  std::array<Turn, kTurns> out{};
  int k = 0;
  auto add = [&](int deg) {
    const double a = deg * std::numbers::pi / 180;
    out[static_cast<std::size_t>(k++)] = {std::cos(a), std::sin(a)};
  };
  add(0);
  for (int deg = kLabelTurnDegrees; deg <= 180; deg += kLabelTurnDegrees) {
    add(deg);
    if (deg != 180) add(-deg);
  }
  return out;
}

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

// The leader line of a label in box b: from the rim of its marker to the
// box.  Its length from hypot, or (`rough`) from the square root of the sum
// of squares, which is cheaper and differs by a rounding at most: the
// rough line lies within a billionth of a pixel of the true one, and is
// null where its length is too near the marker's radius to tell which.
template <bool kRough = false>
Segment leader(const Box &b, const LabelSpec &s, bool *rough_unsure = nullptr) {
  const Point end = box_exit(b, s.anchor);
  const double dx = end.x - s.anchor.x, dy = end.y - s.anchor.y;
  const double len = kRough ? std::sqrt(dx * dx + dy * dy) : std::hypot(dx, dy);
  if constexpr (kRough) {
    *rough_unsure = !(std::fabs(len - s.marker) > 1e-9 * (1 + s.marker) && len < kFarBeyondPicture);
    if (len <= s.marker) return {end, end};
    const double scale = s.marker / len;  // one division for both
    return {{s.anchor.x + dx * scale, s.anchor.y + dy * scale}, end};
  }
  if (len <= s.marker) return {end, end};
  return {{s.anchor.x + dx / len * s.marker, s.anchor.y + dy / len * s.marker}, end};
}

// How far the label in b is from the circle its marker keeps free.
double gap(const Box &b, const LabelSpec &s) {
  const double nx = std::clamp(s.anchor.x, b.x0, b.x1), ny = std::clamp(s.anchor.y, b.y0, b.y1);
  return std::hypot(s.anchor.x - nx, s.anchor.y - ny) - s.clearance;
}

// same_place and beyond without a branch between their comparisons.
bool same_place_bits(Point a, Point b) {
  return (std::fabs(a.x - b.x) < 1) & (std::fabs(a.y - b.y) < 1);
}
bool beyond_bits(const Box &b, Point p, double d) {
  const double slack = d + kReachSlack;
  return (p.x < b.x0 - slack) | (p.x > b.x1 + slack) | (p.y < b.y0 - slack) | (p.y > b.y1 + slack);
}

// Whether p lies farther than d from the box in x or in y, by more than
// rounding could account for: then no distance from p to a point of the box
// is d or less.
bool beyond(const Box &b, Point p, double d) {
  const double slack = d + kReachSlack;
  return p.x < b.x0 - slack || p.x > b.x1 + slack || p.y < b.y0 - slack || p.y > b.y1 + slack;
}

// A segment asked about point after point: whether the distance from a
// point to the true segment is at most d, as distance() says, asked of a
// segment within a billionth of a pixel of it (or the segment itself).
// Decided on the square of the distance where that is clearly above or
// below d, sparing the square root and the division; otherwise on the
// true segment, by distance().
enum class Verdict { no, yes, ask };  // ask: too near to tell, ask distance()

struct NearSegment {
  Point a;
  double dx, dy, per_len2;

  explicit NearSegment(const Segment &s) : a(s.a), dx(s.b.x - s.a.x), dy(s.b.y - s.a.y) {
    const double len2 = dx * dx + dy * dy;
    per_len2 = len2 > 0 ? 1 / len2 : 0;
  }
  Verdict verdict(Point p, double d) const {
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) * per_len2, 0.0, 1.0);
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    const double e2 = ex * ex + ey * ey;
    // Rounding, and the billionth of a pixel, move a square of pixel
    // distances by far less than this.
    const double band = 1e-7 * (1 + d * d);
    const bool sure = d >= 0;
    return (sure & (e2 > d * d + band)) ? Verdict::no : (sure & (e2 < d * d - band)) ? Verdict::yes : Verdict::ask;
  }
};

// The label placement: every pass tries the same places for each label, in
// the same order, and a place is taken where it is free of everything drawn
// and of the labels and leader lines placed before it in that pass.  What
// is drawn does not change from pass to pass, so whether a place is clear
// of it is worked out once, when a pass first tries the place; what the
// labels placed so far cover is asked of grids refilled for each pass.
// Every question goes to a grid of cells, so that it looks only at what lies
// near the place tried.
//
// The places of a label are kept ring by ring as bits, one for each turn:
// those still open, and among them those known clear of what is drawn.  The
// cheap questions (inside the region, no covered pixel) are asked of a
// whole ring at once when a pass first reaches it, without a branch on the
// answers, which go either way unpredictably.
class Placement {
 public:
  Placement(const std::vector<LabelSpec> &specs, Point centre, const Box &region,
            const Obstacles &obstacles)
      : specs_(specs), region_(region), obstacles_(obstacles), turns_(turns()),
        boxes_(region, kGridCell), discs_(region, kGridCell), anchors_(region, kGridCell),
        placed_(region, kGridCell), leaders_(region, kGridCell),
        coverage_(region), open_(specs.size() * kLabelRings, kAllTurns), clear_(specs.size() * kLabelRings, 0),
        screened_(specs.size(), 0), outward_(specs.size()), markers_(specs.size()), on_ray_(specs.size()), clear_places_(specs.size()),
        last_passed_over_(specs.size() * kTurns, kNone) {
    for (std::size_t k = 0; k < obstacles.boxes.size(); ++k) {
      boxes_.insert(obstacles.boxes[k], index(k));
      coverage_.cover(obstacles.boxes[k]);
    }
    for (std::size_t k = 0; k < obstacles.discs.size(); ++k) {
      const Disc &d = obstacles.discs[k];
      discs_.insert({d.c.x - d.r, d.c.y - d.r, d.c.x + d.r, d.c.y + d.r}, index(k));
      coverage_.cover(d);
    }
    coverage_.seal();
    region_within_coverage_ = coverage_.within(region_);
    for (std::size_t j = 0; j < specs.size(); ++j) {
      const LabelSpec &s = specs[j];
      anchors_.insert({s.anchor.x, s.anchor.y, s.anchor.x, s.anchor.y}, index(j));
      markers_[j] = {s.anchor, s.marker + kLeaderMargin};
      // A comparison with a value that is not a number is false: the reach
      // of such a value is everywhere.
      if (!(s.clearance <= max_clearance_)) max_clearance_ = s.clearance;
      if (!(s.marker <= max_marker_)) max_marker_ = s.marker;
      double ox = s.anchor.x - centre.x, oy = s.anchor.y - centre.y;
      const double d = std::hypot(ox, oy);
      if (d < 1.0) {  // at the centre no direction is outward: up and to the right
        ox = std::numbers::sqrt2 / 2;
        oy = -std::numbers::sqrt2 / 2;
      } else {
        ox /= d;
        oy /= d;
      }
      const Box size = text_box(s.text, {0, 0}, kLabelFont);
      outward_[j] = {ox, oy, size.x1, size.y1};
      auto modest = [](double v) { return std::fabs(v) < kModestCoordinate; };
      on_ray_[j] = modest(s.anchor.x) && modest(s.anchor.y) && modest(s.clearance) && modest(s.marker) &&
                   modest(size.x1) && modest(size.y1);
    }
  }

  // One pass of the placement: the labels in the given order, each at the
  // first free place it finds.
  std::vector<PlacedLabel> place_in_order(const std::vector<std::size_t> &order) {
    std::vector<PlacedLabel> out(specs_.size());
    placed_.clear();
    leaders_.clear();
    for (std::size_t i : order) {
      // The label's clear places are met in the order they were found.
      std::size_t next_clear = 0;
      last_blocker_ = last_marker_ = kNone;
      for (int ring = 0; ring < kLabelRings; ++ring) {
        const std::size_t at = i * kLabelRings + static_cast<std::size_t>(ring);
        if (!(screened_[i] >> ring & 1)) screen(i, ring);
        bool placed = false;
        for (Turns left = open_[at]; left != 0; left &= left - 1) {
          const int turn = std::countr_zero(left);
          const Turns bit = Turns{1} << turn;
          if (!(clear_[at] & bit)) {
            const Box b = box(i, ring, turn);
            bool for_good = false;
            if (!clear_of_drawn_objects(b) || !clear_of_markers(i, ring, turn, b, for_good)) {
              open_[at] &= ~bit;
              // The same turn further out: blocked as well.
              if (for_good)
                for (std::size_t r = at + 1; r < (i + 1) * kLabelRings; ++r) open_[r] &= ~bit;
              continue;
            }
            clear_[at] |= bit;
            clear_places_[i].push_back({b, ring > 0 ? leader(b, specs_[i]) : Segment{}, kNone});
          }
          ClearPlace &clear = clear_places_[i][next_clear++];
          if (!clear_of_labels(i, ring, clear, out)) continue;
          out[i] = {true, ring > 0, clear.box, clear.line};
          placed_.insert(clear.box, index(i));
          if (ring > 0) leaders_.insert(bounds(clear.line), index(i));
          placed = true;
          break;
        }
        if (placed) break;
      }
    }
    return out;
  }

 private:
  using Turns = std::uint32_t;  // a bit for each turn of a ring
  static_assert(kTurns <= 32);
  static constexpr Turns kAllTurns = (Turns{1} << kTurns) - 1;
  static_assert(kLabelRings <= 16);
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  struct ClearPlace {
    Box box;
    Segment line;                    // its leader line, beyond the first ring
    std::uint32_t blocker = kNone;  // the label placed over it in the pass that asked last
  };
  struct Marker {
    Point at;       // the anchor
    double margin;  // how near a leader line may come to it
  };
  struct Outward {
    double x, y;    // the unit vector from the centre toward the anchor
    double hw, hh;  // half the label's width and height
  };

  static std::uint32_t index(std::size_t k) { return static_cast<std::uint32_t>(k); }

  // Closes the places of label i on the ring that are not inside the region
  // or that hold a covered pixel.
  void screen(std::size_t i, int ring) {
    const std::size_t at = i * kLabelRings + static_cast<std::size_t>(ring);
    // The boxes of the whole ring first, as box() makes them, in a loop of
    // arithmetic alone; then the questions, for the places still open.
    const LabelSpec &s = specs_[i];
    const Outward &o = outward_[i];
    const double dist = s.clearance + kLabelGap + ring * kLabelRingStep;
    std::array<Box, kTurns> boxes;
    for (std::size_t turn = 0; turn < kTurns; ++turn) boxes[turn] = box_at(s, o, turns_[turn], dist);
    Turns keep = 0;
    for (Turns left = open_[at]; left != 0; left &= left - 1) {
      const int turn = std::countr_zero(left);
      const Box &b = boxes[static_cast<std::size_t>(turn)];
      if (contains(region_, b))
        keep |= static_cast<Turns>(!(region_within_coverage_ ? coverage_.holds_covered_within(b) : coverage_.holds_covered(b)))
                << turn;
    }
    open_[at] &= keep;
    screened_[i] = static_cast<std::uint16_t>(screened_[i] | 1u << ring);
  }

  // The place of label i on the given ring and turn: the box touches the
  // circle of the ring's radius around the anchor.
  Box box(std::size_t i, int ring, int turn) const {
    const LabelSpec &s = specs_[i];
    return box_at(s, outward_[i], turns_[static_cast<std::size_t>(turn)], s.clearance + kLabelGap + ring * kLabelRingStep);
  }
  // The box at the ring's distance `dist` from the anchor.
  static Box box_at(const LabelSpec &s, const Outward &o, const Turn &t, double dist) {
    const double ux = o.x * t.cos - o.y * t.sin;
    const double uy = o.x * t.sin + o.y * t.cos;
    const double reach = dist + std::fabs(ux) * o.hw + std::fabs(uy) * o.hh;
    const Point c{s.anchor.x + ux * reach, s.anchor.y + uy * reach};
    return {c.x - o.hw, c.y - o.hh, c.x + o.hw, c.y + o.hh};
  }

  // Whether a label in box b, inside the region and holding no pixel of
  // the coverage, keeps off everything drawn.
  [[gnu::noinline]] bool clear_of_drawn_objects(const Box &b) const {
    if (boxes_.any(b, [&](std::uint32_t k) {
          const Box &o = obstacles_.boxes[k];  // overlap(), without a branch
          return (o.x0 < b.x1) & (b.x0 < o.x1) & (o.y0 < b.y1) & (b.y0 < o.y1);
        }))
      return false;
    return !discs_.any(b, [&](std::uint32_t k) { return overlap(b, obstacles_.discs[k]); });
  }

  // Whether label i in box b can be read as its marker's: beside it, it
  // must be clearly nearer to it than to any other marker, or it would be
  // read as that one's; and a leader line that passed over another marker
  // would join the label to the wrong marker in the reader's eye.  Among
  // the labels of one spot no such mistake can happen.
  //
  // `for_good`: set where a leader line passes over a marker by far more
  // than rounding.  The places of one turn lie on one ray from the anchor,
  // ring after ring, and their leader lines along it, each from the
  // marker's rim to its box and so each holding the one before: a line
  // further out passes over that marker as well, and its place is blocked.
  [[gnu::noinline]] bool clear_of_markers(std::size_t i, int ring, int turn, const Box &b, bool &for_good) {
    const LabelSpec &s = specs_[i];
    if (ring == 0) {
      const double near = kLabelNearer * gap(b, s) + kLabelGap;
      return !anchors_.any(grown(b, near + max_clearance_ + kReachSlack), [&](std::uint32_t j) {
        const LabelSpec &o = specs_[j];
        return !beyond(b, o.anchor, near + o.clearance) && !same_place(o, s) && gap(b, o) < near;
      });
    }
    // The rough line, and the true one where the rough cannot tell.
    bool unsure = false;
    Segment exact_line{}, line = leader<true>(b, s, &unsure);
    bool exact_known = false;
    auto exact = [&]() -> const Segment & {
      if (!exact_known) exact_line = leader(b, s), exact_known = true;
      return exact_line;
    };
    if (unsure) line = exact();
    const Box reach = bounds(line);
    const NearSegment near(line);
    // A line the rough one is sure of starts on the rim, and the label's
    // numbers keep rounding far below the verdict's band.
    const bool on_ray = !unsure && on_ray_[i];
    // The tests together rather than one after another: each of them
    // goes either way unpredictably, and a test is cheaper than a branch
    // the processor guesses wrong.
    auto passes_over = [&](std::uint32_t j) __attribute__((always_inline)) {
      const Marker &o = markers_[j];
      const double margin = o.margin;
      const bool other = (j != i) & !same_place_bits(o.at, s.anchor);
      const Verdict v = near.verdict(o.at, margin);
      if (!(other & !beyond_bits(reach, o.at, margin) & (v != Verdict::no))) return false;
      if (v == Verdict::yes) {
        for_good = on_ray;
        return true;
      }
      return distance(o.at, exact()) <= margin;
    };
    // The lines of one label's places on one turn, ring after ring, mostly
    // pass over the same neighbour: the one the last passed over is asked
    // first.
    std::uint32_t &last = last_passed_over_[i * kTurns + static_cast<std::size_t>(turn)];
    if (last != kNone && passes_over(last)) return false;
    // And the lines of neighbouring turns often pass over the same marker.
    if (last_marker_ != kNone && last_marker_ != last && passes_over(last_marker_)) {
      last = last_marker_;
      return false;
    }
    return !anchors_.any_near(line, max_marker_ + kLeaderMargin + kReachSlack, [&](std::uint32_t j) __attribute__((always_inline)) {
      if (!passes_over(j)) return false;
      last = last_marker_ = j;
      return true;
    });
  }

  // Whether label i at a clear place keeps off the labels placed before it
  // and off their leader lines, and its own leader line (beyond the first
  // ring) meets no other and runs through no label, but among the labels
  // of one spot.  The label that blocked the place in the last pass, and
  // the one that blocked the label's last place, are asked first: they
  // mostly block it again.
  [[gnu::noinline]] bool clear_of_labels(std::size_t i, int ring, ClearPlace &place,
                                         const std::vector<PlacedLabel> &out) {
    const Box &b = place.box;
    const Segment &line = place.line;
    if (place.blocker != kNone && blocks(place.blocker, i, ring, b, line, out)) return false;
    if (last_blocker_ != kNone && blocks(last_blocker_, i, ring, b, line, out)) {
      place.blocker = last_blocker_;
      return false;
    }
    const LabelSpec &s = specs_[i];
    std::uint32_t found = kNone;
    auto noted = [&](std::uint32_t j, bool blocks) {
      if (blocks) found = j;
      return blocks;
    };
    auto elsewhere = [&](std::uint32_t j) { return !same_place(specs_[j], s); };
    const bool blocked = [&] {
      if (placed_.any(b, [&](std::uint32_t j) { return noted(j, overlap(out[j].box, b)); })) return true;
      if (leaders_.any(b, [&](std::uint32_t j) { return noted(j, elsewhere(j) && overlap(b, out[j].leader_line)); }))
        return true;
      if (ring == 0) return false;
      const Box reach = bounds(line);
      if (leaders_.any(reach, [&](std::uint32_t j) { return noted(j, elsewhere(j) && cross(line, out[j].leader_line)); }))
        return true;
      return placed_.any(reach, [&](std::uint32_t j) { return noted(j, elsewhere(j) && overlap(out[j].box, line)); });
    }();
    if (blocked) place.blocker = last_blocker_ = found;
    return !blocked;
  }

  // Whether the label placed as out[j] in this pass blocks label i in box
  // b with the given leader line: what clear_of_labels asks of the grids,
  // asked of j alone.
  bool blocks(std::uint32_t j, std::size_t i, int ring, const Box &b, const Segment &line,
              const std::vector<PlacedLabel> &out) const {
    const PlacedLabel &p = out[j];
    if (!p.placed) return false;
    if (overlap(p.box, b)) return true;
    const bool elsewhere = !same_place(specs_[j], specs_[i]);
    // Only a label placed beyond the first ring has its leader line filed.
    if (p.leader && elsewhere && overlap(b, p.leader_line)) return true;
    if (ring == 0) return false;
    if (p.leader && elsewhere && cross(line, p.leader_line)) return true;
    return elsewhere && overlap(p.box, line);
  }

  const std::vector<LabelSpec> &specs_;
  const Box region_;
  const Obstacles &obstacles_;
  const std::array<Turn, kTurns> turns_;
  SpatialGrid boxes_, discs_, anchors_;  // what is drawn, and the markers
  SpatialGrid placed_, leaders_;         // the labels of the pass so far
  Coverage coverage_;                    // the pixels inside what is drawn
  std::vector<Turns> open_;              // by label and ring: the places not blocked
  std::vector<Turns> clear_;             // by label and ring: the places clear of what is drawn
  std::vector<std::uint16_t> screened_;  // by label: a bit for each ring screen() has seen
  std::vector<Outward> outward_;         // by label
  std::vector<Marker> markers_;          // by label, for the walks along leader lines
  std::vector<bool> on_ray_;             // by label: its leader lines keep to their rays, see clear_of_markers
  std::vector<std::vector<ClearPlace>> clear_places_;  // by label, in order of place
  std::vector<std::uint32_t> last_passed_over_;  // by label and turn: the marker the last line passed over
  bool region_within_coverage_ = false;  // so is every box inside the region
  std::uint32_t last_blocker_ = kNone;  // the label that blocked the last place tried, in this pass
  std::uint32_t last_marker_ = kNone;   // the marker the label's last blocked leader line passed over
  double max_clearance_ = 0, max_marker_ = 0;
};

}  // namespace

Box text_box(std::string_view text, Point centre, double font_size) {
  std::size_t glyphs = 0;
  for (char ch : text) glyphs += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  const double half_w = (glyphs * kMonoAdvance * font_size) / 2 + 1;
  const double half_h = font_size / 2;
  return {centre.x - half_w, centre.y - half_h, centre.x + half_w, centre.y + half_h};
}

std::vector<PlacedLabel> place_labels(const std::vector<LabelSpec> &specs, Point centre,
                                      const Box &region, Obstacles obstacles) {
  Placement placement(specs, centre, region, obstacles);
  std::vector<std::size_t> order(specs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<PlacedLabel> best = placement.place_in_order(order);
  auto left_out = [](const std::vector<PlacedLabel> &labels) {
    return std::count_if(labels.begin(), labels.end(), [](const PlacedLabel &l) { return !l.placed; });
  };
  // A label that found no place was often crowded out by the places its
  // neighbours took first: it goes first in the next pass.
  std::vector<PlacedLabel> last = best;
  for (int pass = 1; pass < kPlacementPasses && left_out(best) > 0; ++pass) {
    std::stable_partition(order.begin(), order.end(),
                          [&](std::size_t i) { return !last[i].placed; });
    last = placement.place_in_order(order);
    if (left_out(last) < left_out(best)) best = last;
  }
  return best;
}

}  // namespace picture
