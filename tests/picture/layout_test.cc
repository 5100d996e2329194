// The layout of the picture: tick steps and label placement.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "picture/axes.h"
#include "picture/labels.h"

namespace {

using picture::Box;
using picture::LabelSpec;
using picture::Obstacles;
using picture::Point;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One range and the ticks expected for it. When step is 0 the test only asks for an empty list and
// does not look at first and last.
struct TickCase {
  double lo, hi;
  double step;  // 0: no ticks
  double first, last;
};

// Ticks are the multiples of the step inside the range, not the ends of the range: 0 to 7 with
// step 2 gives 0, 2, 4, 6, and 123456 to 123789 with step 100 gives 123500, 123600, 123700. An
// empty, reversed, NaN or infinite range gives none.
const TickCase kTicks[] = {
    {0, 10, 2, 0, 10},
    {-0.4, 10.4, 2, 0, 10},
    {0, 7, 2, 0, 6},
    {0, 1, 0.2, 0, 1},
    {-1e-12, 3e-12, 1e-12, -1e-12, 3e-12},
    {-3, -2.1, 0.2, -3, -2.2},
    {0, 1e300, 2e299, 0, 1e300},
    {123456, 123789, 100, 123500, 123700},
    {5, 5, 0, 0, 0},
    {10, 0, 0, 0, 0},
    {kNaN, 1, 0, 0, 0},
    {0, kInf, 0, 0, 0},
    {-1.7e308, 1.7e308, 0, 0, 0},  // the span itself overflows
};

TEST(NiceTicks, StepsOfOneTwoOrFiveTimesAPowerOfTen) {
  for (const TickCase &c : kTicks) {
    SCOPED_TRACE(testing::Message() << c.lo << " to " << c.hi);
    const picture::Ticks t = picture::nice_ticks(c.lo, c.hi);
    if (c.step == 0) {
      EXPECT_TRUE(t.values.empty());
      continue;
    }
    EXPECT_DOUBLE_EQ(t.step, c.step);
    ASSERT_FALSE(t.values.empty());
    EXPECT_DOUBLE_EQ(t.values.front(), c.first);
    EXPECT_DOUBLE_EQ(t.values.back(), c.last);
    // A range cut into n intervals has n + 1 ends, hence the one more.
    EXPECT_LE(t.values.size(), static_cast<std::size_t>(picture::kTickIntervals + 1));
    for (double v : t.values) {
      // The slack is relative to the step, so it suits a span of 1e-12 as well as one of 1e300.
      const double slack = 1e-9 * t.step;  // an end that is a multiple is kept despite rounding
      EXPECT_GE(v, c.lo - slack);
      EXPECT_LE(v, c.hi + slack);
      // Every tick must be a whole multiple of the step, which would show an error that grows from
      // tick to tick. In -3 to -2.1 the last tick -2.2 is -11 steps of 0.2.
      EXPECT_DOUBLE_EQ(v / t.step, std::round(v / t.step)) << v;
    }
  }
}

// ---- label placement

Box region() { return {0, 0, 460, 440}; }

// Spreads n markers evenly over an ellipse whose height is squash times its width. With squash 1
// it is a circle; with 0 it collapses to a horizontal line on which markers k and n - k fall
// together, for n = 12 for example 1 and 11.
std::vector<LabelSpec> ring(int n, Point centre, double radius, double squash, double clearance) {
  std::vector<LabelSpec> specs;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n;
    specs.push_back({"D" + std::to_string(k),
                     {centre.x + radius * std::cos(a), centre.y - squash * radius * std::sin(a)},
                     clearance});
  }
  return specs;
}

// All markers share one anchor and one clearance, so only the texts tell the labels apart and each
// further label has to find room around those already there.
std::vector<LabelSpec> pile(int n, Point at) {
  std::vector<LabelSpec> specs;
  for (int k = 0; k < n; ++k) specs.push_back({"S" + std::to_string(k), at, 4});
  return specs;
}

// One layout and what is asked of it. The specs are made by a function when the case runs. With
// all_placed false the test is content with at least one placed label.
struct PlacementCase {
  const char *what;
  std::function<std::vector<LabelSpec>()> specs;
  Point centre;
  Obstacles obstacles;
  bool all_placed;
  bool beside_marker;  // every label next to its marker, outward, no leader line
};

const Point kMid{230, 220};

// The centre sets which way is outward. With the centre at x 230 and a marker at x 330, outward is
// to the right, where the obstacle box starts at 334, exactly the marker's clearance of 4 away. In
// the disc case the disc's rim begins at x 308 and the marker's clearance ends at 304, so only 4
// units are left between them.
const PlacementCase kPlacements[] = {
    {"ring of 12 seen face on", [] { return ring(12, kMid, 120, 1.0, 14); }, kMid, {}, true, true},
    {"ring of 12 seen edge on: pairs of markers coincide",
     [] { return ring(12, {230, 350}, 120, 0.0, 14); }, kMid, {}, true, false},
    {"ring of 22 seen edge on, with markers to keep leader lines off",
     [] {
       // The marker radius of 2 is apart from the clearance of 14: leader lines start at the
       // radius and must keep outside it, while label boxes must keep outside the clearance.
       auto specs = ring(22, {230, 350}, 120, 0.0, 14);
       for (LabelSpec &s : specs) s.marker = 2;
       return specs;
     },
     kMid, {}, true, false},
    {"tight ring of 12 seen face on", [] { return ring(12, kMid, 30, 1.0, 3); }, kMid, {}, true,
     false},
    {"30 markers on one spot", [] { return pile(30, {100, 100}); }, kMid, {}, true, false},
    {"marker in the corner of the region",
     [] { return std::vector<LabelSpec>{{"D254", {2, 2}, 4}}; }, kMid, {}, true, false},
    {"marker on the centre", [] { return std::vector<LabelSpec>{{"S0", kMid, 4}}; }, kMid, {},
     true, true},
    {"outward place taken by an obstacle",
     [] { return std::vector<LabelSpec>{{"S0", {330, 220}, 4}}; }, kMid,
     Obstacles{{{334, 200, 380, 240}}, {}}, true, false},
    {"neighbour's disc in the way", [] { return std::vector<LabelSpec>{{"D1", {300, 220}, 4}}; },
     kMid, Obstacles{{}, {{{320, 220}, 12}}}, true, false},
    {"500 markers on one spot: some are left out", [] { return pile(500, {230, 220}); }, kMid, {},
     false, false},
};

// Distance from a point to the nearest point of the box, found by clamping each coordinate into
// the box; 0 for a point inside or on the edge. For the box 10 to 20 in both directions, the point
// (23, 24) clamps to (20, 20) and is 5 away.
double gap_to(const Box &b, Point p) {
  return std::hypot(p.x - std::clamp(p.x, b.x0, b.x1), p.y - std::clamp(p.y, b.y0, b.y1));
}

// Anchors less than 1 apart count as one place. Their leader lines start practically together, so
// the rules against meeting cannot be asked of them. The tolerance also absorbs the rounding of
// the cosines in a flat ring.
bool same_place(const LabelSpec &a, const LabelSpec &b) {
  return std::hypot(a.anchor.x - b.anchor.x, a.anchor.y - b.anchor.y) < 1;
}

// Between labels of different places: no leader line meets another, runs
// through a label or passes over a marker, and every leader starts at the
// rim of its own marker and ends on its label's box.
void expect_leaders_clear(const std::vector<LabelSpec> &specs,
                          const std::vector<picture::PlacedLabel> &placed) {
  // placed[i] belongs to specs[i], so both lists must have the same order and length; the caller
  // asserts the length first.
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i].placed || !placed[i].leader) continue;
    const picture::Segment &l = placed[i].leader_line;
    EXPECT_NEAR(std::hypot(l.a.x - specs[i].anchor.x, l.a.y - specs[i].anchor.y),
                specs[i].marker, 1e-9)
        << specs[i].text;
    EXPECT_NEAR(gap_to(placed[i].box, l.b), 0, 1e-9) << specs[i].text;
    for (std::size_t j = 0; j < placed.size(); ++j) {
      if (j == i || same_place(specs[i], specs[j])) continue;
      // The distance must exceed the marker's radius, so even a marker of radius 0 may not lie on
      // the line. This is asked for markers whose label was left out too, since the marker itself
      // is still there.
      EXPECT_GT(picture::distance(specs[j].anchor, l), specs[j].marker)
          << specs[i].text << "'s leader over " << specs[j].text;
      if (!placed[j].placed) continue;
      EXPECT_FALSE(picture::overlap(placed[j].box, l))
          << specs[i].text << "'s leader through " << specs[j].text;
      if (placed[j].leader) {
        EXPECT_FALSE(picture::cross(l, placed[j].leader_line))
            << specs[i].text << " and " << specs[j].text;
      }
    }
  }
}

TEST(PlaceLabels, NoOverlapInsideTheRegionClearOfObstacles) {
  for (const PlacementCase &c : kPlacements) {
    SCOPED_TRACE(c.what);
    const std::vector<LabelSpec> specs = c.specs();
    const auto placed = picture::place_labels(specs, c.centre, region(), c.obstacles);
    // Fatal, because the loops below index both lists with the same i.
    ASSERT_EQ(placed.size(), specs.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (!placed[i].placed) continue;
      ++count;
      const Box &b = placed[i].box;
      EXPECT_TRUE(picture::contains(region(), b)) << specs[i].text;
      for (const Box &o : c.obstacles.boxes) EXPECT_FALSE(picture::overlap(o, b)) << specs[i].text;
      for (const auto &d : c.obstacles.discs) EXPECT_FALSE(picture::overlap(b, d)) << specs[i].text;
      // The clearance is measured from the anchor to the nearest edge of the box, not to its
      // middle.
      EXPECT_GE(gap_to(b, specs[i].anchor), specs[i].clearance) << specs[i].text << " on marker";
      // Looking only at earlier labels tests each pair once.
      for (std::size_t j = 0; j < i; ++j) {
        if (placed[j].placed) {
          EXPECT_FALSE(picture::overlap(placed[j].box, b)) << specs[j].text << " " << specs[i].text;
        }
      }
      // The text fits its box.
      const Box t = picture::text_box(specs[i].text, {0, 0}, picture::kLabelFont);
      EXPECT_NEAR(b.x1 - b.x0, t.x1 - t.x0, 1e-9);
      if (c.beside_marker) {
        EXPECT_FALSE(placed[i].leader) << specs[i].text;
        const Point mid{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
        const Point out{specs[i].anchor.x - c.centre.x, specs[i].anchor.y - c.centre.y};
        // A marker on the centre has no outward direction, so any side will do for it.
        if (std::hypot(out.x, out.y) > 1) {
          // The dot product is positive when the label's middle lies on the side of the marker
          // that faces away from the centre. For a marker at (350, 220) and the centre (230, 220),
          // out is (120, 0), and the middle must have an x above 350.
          EXPECT_GT((mid.x - specs[i].anchor.x) * out.x + (mid.y - specs[i].anchor.y) * out.y, 0)
              << specs[i].text << " not outward";
        }
      }
    }
    expect_leaders_clear(specs, placed);
    if (c.all_placed)
      EXPECT_EQ(count, specs.size());
    else
      EXPECT_GT(count, 0u);
  }
}

TEST(PlaceLabels, ALabelBesideItsMarkerIsNearestToIt) {
  // Two markers close together on a line: each label without a leader line
  // must not sit nearer the other marker.
  const std::vector<LabelSpec> specs = {{"D0", {200, 300}, 10}, {"D1", {226, 300}, 10}};
  // The markers are 26 apart and each keeps a clearance of 10, which leaves 6 units between the
  // two clearances: too little for a label to be clearly nearer its own marker there.
  const auto placed = picture::place_labels(specs, kMid, region(), {});
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(placed[i].placed);
    // A leader line already shows which marker the label belongs to, so its distance does not
    // matter.
    if (placed[i].leader) continue;
    // Gaps are compared after taking off each marker's own clearance, so that a larger marker
    // would not seem farther away than it looks.
    EXPECT_LT(gap_to(placed[i].box, specs[i].anchor) - specs[i].clearance,
              gap_to(placed[i].box, specs[1 - i].anchor) - specs[1 - i].clearance)
        << specs[i].text;
  }
}

}  // namespace

// ---- the geometry the placement judges leader lines by

TEST(PixelGeometry, SegmentsAgainstSegmentsBoxesAndPoints) {
  using picture::Segment;
  const Segment diagonal{{0, 0}, {10, 10}};
  struct CrossCase {
    const char *what;
    Segment other;
    bool meets;
  };
  // Touching counts as meeting here. The last case ends at (4, 6.1), still above the diagonal,
  // where y equals x.
  const CrossCase crossings[] = {
      {"crossing", {{0, 10}, {10, 0}}, true},
      {"touching at an end", {{5, 5}, {10, 0}}, true},
      {"on it, collinear", {{2, 2}, {4, 4}}, true},
      {"collinear beyond its end", {{11, 11}, {12, 12}}, false},
      {"parallel beside it", {{1, 0}, {11, 10}}, false},
      {"short of it", {{0, 10}, {4, 6.1}}, false},
  };
  for (const CrossCase &c : crossings) {
    EXPECT_EQ(picture::cross(diagonal, c.other), c.meets) << c.what;
    // Asked in both orders, since the answer must not depend on which segment comes first.
    EXPECT_EQ(picture::cross(c.other, diagonal), c.meets) << c.what;
  }
  struct BoxCase {
    const char *what;
    Segment s;
    bool through;
  };
  const Box box{10, 10, 20, 20};
  // Unlike segments against segments, touching does not count: a line along an edge or a point on
  // it stays outside, so a leader may end on a label's box without running through it.
  const BoxCase boxes[] = {
      {"across", {{0, 15}, {30, 15}}, true},
      {"ending inside", {{0, 0}, {12, 12}}, true},
      {"wholly inside", {{11, 11}, {12, 12}}, true},
      {"along an edge", {{10, 0}, {10, 30}}, false},
      {"past a corner", {{0, 19}, {11, -1}}, false},
      {"short of it", {{0, 0}, {9, 9}}, false},
      {"a point inside", {{15, 15}, {15, 15}}, true},
      {"a point on its edge", {{10, 15}, {10, 15}}, false},
  };
  for (const BoxCase &c : boxes) EXPECT_EQ(picture::overlap(box, c.s), c.through) << c.what;
  // The nearest point is (5, 5) in the middle of the diagonal, at a distance of the square root of
  // 50.
  EXPECT_DOUBLE_EQ(picture::distance({0, 10}, diagonal), 5 * std::numbers::sqrt2);
  EXPECT_DOUBLE_EQ(picture::distance({-3, -4}, diagonal), 5);  // nearest to an end
  // A segment of no length behaves as a point; dividing by its length would give NaN.
  EXPECT_DOUBLE_EQ(picture::distance({3, 4}, {{0, 0}, {0, 0}}), 5);
}
