#include "picture/labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace picture {
namespace {

constexpr double kLabelGap = 3.0;
constexpr double kLabelRingStep = 12.0;
constexpr int kLabelRings = 12;
constexpr int kLabelTurnDegrees = 15;
constexpr double kLabelNearer = 2.0;  // how much nearer its own marker a label must be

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

}  // namespace picture
