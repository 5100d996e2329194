// Label placement against its reference model (labels_reference.h), which
// asks every object for every place tried: the same labels placed, in the
// same boxes, with the same leader lines, to the bit, over views from empty
// to the most probes the language allows, spread out, crowded, in a
// line, on one spot, with labels at the region's edges and coordinates that
// are not numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "picture/labels.h"
#include "tests/picture/labels_reference.h"

namespace {

using picture::Box;
using picture::Disc;
using picture::LabelSpec;
using picture::Obstacles;
using picture::PlacedLabel;
using picture::Point;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A view's slot, less its inset, and the square its volume is fitted into.
const Box kRegion{12, 12, 468, 448};
// 300 by 300 and inside kRegion, so six ticks 60 apart reach from one end of a side to the other:
// at k = 5, x is 110 + 300 = 410.
const Box kPlot{110, 72, 410, 372};

// The trace of a failing scene prints the value as a number, from scattered = 0 to odd_numbers =
// 5.
enum class Spread { scattered, cluster, line, one_spot, edges, odd_numbers };

struct Scene {
  std::vector<LabelSpec> specs;
  Obstacles obstacles;
  Point centre;
};

// Every draw moves the same engine on, so a draw added or reordered here changes the coordinates
// that follow it for the same seed. Both placements get one finished scene, so no expected value
// depends on which numbers come out.
Scene scene(Spread spread, int probes, unsigned seed) {
  std::mt19937 random(seed);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  Scene s;
  s.centre = {uniform(200, 320), uniform(170, 270)};
  // The axes' ticks and titles, and the volume's outline.
  for (int k = 0; k < 6; ++k) {
    s.obstacles.boxes.push_back({kPlot.x0 + 60 * k - 8, kPlot.y1 + 8, kPlot.x0 + 60 * k + 8, kPlot.y1 + 18});
    s.obstacles.boxes.push_back({kPlot.x0 - 30, kPlot.y1 - 60 * k - 5, kPlot.x0 - 8, kPlot.y1 - 60 * k + 5});
  }
  s.obstacles.boxes.push_back({kPlot.x0 - 2, kPlot.y0 - 2, kPlot.x1 + 2, kPlot.y0 + 2});
  s.obstacles.boxes.push_back({kPlot.x0 - 2, kPlot.y0 - 2, kPlot.x0 + 2, kPlot.y1 + 2});
  for (int k = 0; k < probes; ++k) {
    Point at;
    switch (spread) {
      case Spread::scattered: at = {uniform(kPlot.x0, kPlot.x1), uniform(kPlot.y0, kPlot.y1)}; break;
      case Spread::cluster: at = {std::normal_distribution<double>(260, 12)(random), std::normal_distribution<double>(220, 12)(random)}; break;
      case Spread::line: at = {uniform(kPlot.x0, kPlot.x1), kPlot.y1}; break;
      // Two anchors in three coincide exactly; k = 0, 3, 6 and so on land within 10 of (250, 200).
      // The reference model exempts labels less than 1 apart in both coordinates from its leader
      // and ambiguity checks against each other.
      case Spread::one_spot: at = k % 3 ? Point{250.25, 200.5} : Point{uniform(240, 260), uniform(190, 210)}; break;
      case Spread::edges: at = {k % 2 ? kPlot.x0 : kPlot.x1, uniform(kRegion.y0, kRegion.y1)}; break;
      case Spread::odd_numbers:
        // The divisors are tried in order: k = 7 gets infinity, k = 35 gets NaN because 5 is
        // tested first, and k = 0 has NaN for x and minus infinity for y.
        at = {k % 5 == 0 ? kNaN : k % 7 == 0 ? kInf : uniform(kPlot.x0, kPlot.x1), k % 11 == 0 ? -kInf : uniform(kPlot.y0, kPlot.y1)};
        break;
    }
    const bool source = k % 2 == 0;
    const double marker = source ? 4 : 2;
    const double circle = uniform(0, 1) < 0.3 ? uniform(0, 50) : 0;
    // A circle over 40 counts as none: 35 gives a clearance of 35, while 45 leaves the marker's 4
    // or 2, or the 7 that about one probe in five gets. The clearance is never below the marker.
    const double clearance = std::max({marker, circle <= 40 ? circle : 0, uniform(0, 1) < 0.2 ? 7.0 : 0.0});
    std::string text = (source ? "S" : "D") + std::to_string(k);
    if (uniform(0, 1) < 0.1) text += ", D" + std::to_string(k + 1) + " +" + std::to_string(k % 90);
    s.specs.push_back({text, at, clearance, marker});
    // The reference model's first ring starts at clearance + 3, which is 2 beyond this disc, so a
    // label's own marker leaves room beside it.
    s.obstacles.discs.push_back({at, clearance + 1});
    if (source && uniform(0, 1) < 0.7) {  // its arrow
      const double a = uniform(0, 2 * 3.141592653589793), len = uniform(9, 40);
      const Point tip{at.x + std::cos(a) * len, at.y + std::sin(a) * len};
      s.obstacles.boxes.push_back({std::min(at.x, tip.x) - 2, std::min(at.y, tip.y) - 2, std::max(at.x, tip.x) + 2,
                                   std::max(at.y, tip.y) + 2});
    }
  }
  if (spread == Spread::odd_numbers) {
    s.obstacles.boxes.push_back({kNaN, 100, 200, 300});
    s.obstacles.boxes.push_back({-kInf, 100, kInf, 101});
    s.obstacles.discs.push_back({{kNaN, 200}, 10});
    s.obstacles.discs.push_back({{300, kInf}, 5});
  }
  return s;
}

// Comparing with == would call a NaN different from itself and -0.0 equal to 0.0; comparing bits
// does neither.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A mismatch in `placed` ends only this call, and the caller goes on to the next label. Boxes and
// lines of unplaced labels are not compared, but the line of a label without a leader is: the
// reference leaves it zero.
void expect_same(const PlacedLabel &got, const PlacedLabel &want, std::size_t i) {
  SCOPED_TRACE("label " + std::to_string(i));
  ASSERT_EQ(got.placed, want.placed);
  if (!want.placed) return;
  EXPECT_EQ(got.leader, want.leader);
  for (auto [g, w] : {std::pair{got.box.x0, want.box.x0}, {got.box.y0, want.box.y0}, {got.box.x1, want.box.x1},
                      {got.box.y1, want.box.y1}, {got.leader_line.a.x, want.leader_line.a.x},
                      {got.leader_line.a.y, want.leader_line.a.y}, {got.leader_line.b.x, want.leader_line.b.x},
                      {got.leader_line.b.y, want.leader_line.b.y}})
    EXPECT_EQ(bits(g), bits(w));
}

struct SceneCase {
  Spread spread;
  int probes;
  int seeds;
};

// Scenes up to 510 probes, a view's most; fewer seeds where the reference
// model, quadratic, takes long.
const SceneCase kScenes[] = {
    {Spread::scattered, 1, 4},   {Spread::scattered, 12, 8},  {Spread::scattered, 60, 6},
    {Spread::scattered, 200, 3}, {Spread::scattered, 510, 1}, {Spread::cluster, 30, 6},
    {Spread::cluster, 255, 2},   {Spread::line, 40, 4},       {Spread::line, 510, 1},
    {Spread::one_spot, 25, 4},   {Spread::one_spot, 300, 1},  {Spread::edges, 40, 4},
    {Spread::odd_numbers, 40, 4},
};

TEST(PlaceLabels, PlacesWhatTheReferenceModelPlaces) {
  for (const SceneCase &c : kScenes)
    for (int seed = 0; seed < c.seeds; ++seed) {
      SCOPED_TRACE("spread " + std::to_string(static_cast<int>(c.spread)) + ", " + std::to_string(c.probes) +
                   " probes, seed " + std::to_string(seed));
      // Seeds within one case differ, as with 60 probes: 60, 7979, 15898. Cases with equal probe
      // counts share them, so line and edges at 40 probes start from the same centre.
      const Scene s = scene(c.spread, c.probes, static_cast<unsigned>(seed * 7919 + c.probes));
      const std::vector<PlacedLabel> got = picture::place_labels(s.specs, s.centre, kRegion, s.obstacles);
      const std::vector<PlacedLabel> want = labels_reference::place_labels(s.specs, s.centre, kRegion, s.obstacles);
      // Stops the test here, since the loop below indexes both lists by the size of `got`.
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) expect_same(got[i], want[i], i);
    }
}

}  // namespace
