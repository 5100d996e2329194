/*
 * Reads a written SVG back as rows of words and compares them with the simulation record and with
 * each other. read_facts runs a Python script on the file and splits its output; the checks then
 * pick rows by their first word through Facts::of and read the other fields by position, so the
 * row layout is a contract between the script and this code. A caller writes the picture into a
 * scratch directory, reads the facts and goes on only if they are well formed. Findings become
 * gtest failures rather than return values. Of the checks, expect_renders alone works from the
 * file itself.
 */
#include "tests/picture/picture_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace picture_test {
namespace {

// Coordinates are written with two decimals.
constexpr double kPixelTolerance = 0.006;

// Runs a shell command; result: its exit status, its standard output.
int run_shell(const std::string &command, std::string &out) {
  // Output is appended to out, and the pipe is read to its end before pclose, so a child that
  // prints much neither blocks nor loses text. A failed popen and a child ended by a signal both
  // give -1, which no exit status can equal.
  FILE *p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path &p) { return "'" + p.string() + "'"; }

double number(const std::string &s) { return std::strtod(s.c_str(), nullptr); }

// The volume test of validation.
bool outside(const SimConfig &c, const Vec3 &p) {
  // Written as a negated inside test so that a NaN coordinate, which fails these comparisons,
  // counts as outside. The range is half open: with 10 voxels of size 1, x = 0 is inside and x =
  // 10 is outside.
  return !(p.x >= 0 && p.y >= 0 && p.z >= 0 && p.x < c.nxvox * c.xstep && p.y < c.nyvox * c.ystep &&
           p.z < c.nzvox * c.zstep);
}

double axis_value(const Vec3 &p, const std::string &axis) {
  return axis == "x" ? p.x : axis == "y" ? p.y : p.z;
}

struct Pt {
  double x, y;
};
struct Line {
  Pt a, b;
};
struct Rect {
  double x0, y0, x1, y1;
};

Rect rect_at(const std::vector<std::string> &l, std::size_t first) {
  return {number(l[first]), number(l[first + 1]), number(l[first + 2]), number(l[first + 3])};
}

Line line_at(const std::vector<std::string> &l, std::size_t first) {
  return {{number(l[first]), number(l[first + 1])}, {number(l[first + 2]), number(l[first + 3])}};
}

// Sign of the cross product of ab and ac: a = (0, 0), b = (1, 0), c = (0, 1) give 1 × 1 - 0 × 0,
// so 1. Points on one line give 0.
int orientation(Pt a, Pt b, Pt c) {
  const double v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return (v > 0) - (v < 0);
}

// Proper crossings only: written coordinates are rounded, so lines that
// merely touch are not told apart from lines that come close.
bool lines_cross(const Line &s, const Line &t) {
  // A product is negative only when the two ends lie strictly on opposite sides; an end on the
  // other line makes it 0, and the pair passes.
  return orientation(s.a, s.b, t.a) * orientation(s.a, s.b, t.b) < 0 &&
         orientation(t.a, t.b, s.a) * orientation(t.a, t.b, s.b) < 0;
}

// Whether the line passes through the box shrunk by the rounding tolerance.
bool line_through(const Rect &r, const Line &l) {
  // A box narrower than twice the tolerance turns inside out here, and then no point can lie in
  // it.
  const Rect in{r.x0 + kPixelTolerance, r.y0 + kPixelTolerance, r.x1 - kPixelTolerance,
                r.y1 - kPixelTolerance};
  constexpr int kSteps = 400;  // fine enough for lines a few hundred pixels long
  for (int i = 0; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    const Pt p{l.a.x + t * (l.b.x - l.a.x), l.a.y + t * (l.b.y - l.a.y)};
    if (p.x > in.x0 && p.x < in.x1 && p.y > in.y0 && p.y < in.y1) return true;
  }
  return false;
}

// Equality is exact: the text must hold enough digits to read back as the same double. NaN and the
// infinities must appear as a dash.
void expect_coordinate(const std::string &written, double value, const std::string &what) {
  if (std::isfinite(value))
    EXPECT_EQ(number(written), value) << what << " written as " << written;
  else
    EXPECT_EQ(written, "-") << what << " is not finite, yet written";
}

}  // namespace

fs::path scratch_dir(const std::string &name) {
  // Per process, since several build trees may run their tests at once;
  // kept only when a test failed, for a look at what was drawn.
  static const fs::path root =
      fs::path(::testing::TempDir()) / ("lumenview-" + std::to_string(getpid()));
  // Made after root, so gone before it at exit.
  static const struct Cleanup {
    // Failed() speaks for the whole test program, so one failed test keeps the directories of all.
    ~Cleanup() {
      if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(root);
    }
  } cleanup;
  // Emptied first, so a second call with the same name discards what the first one left; names
  // must differ between tests.
  const fs::path dir = root / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void write_file(const fs::path &path, const std::string &bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // another process opens the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns copies in the order of the script's output, which the index check on probes relies on;
// blank lines are skipped.
std::vector<std::vector<std::string>> Facts::of(const std::string &kind) const {
  std::vector<std::vector<std::string>> out;
  for (const auto &l : lines)
    if (!l.empty() && l[0] == kind) out.push_back(l);
  return out;
}

std::vector<std::string> Facts::captions() const {
  std::vector<std::string> out;
  for (const auto &l : of("caption")) {
    std::string text;
    // Words are rejoined with single spaces, since read_facts splits at white space; a run of
    // spaces comes back as one.
    for (std::size_t i = 1; i < l.size(); ++i) text += (i > 1 ? " " : "") + l[i];
    out.push_back(text);
  }
  return out;
}

Facts read_facts(const fs::path &svg) {
  Facts f;
  std::string out;
  const fs::path errors = svg.string() + ".facts-errors";
  const int status =
      run_shell("python3 " SVG_FACTS_SCRIPT " " + quoted(svg) + " 2>" + quoted(errors), out);
  f.parser_errors = read_file(errors);
  f.well_formed = status == 0;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    f.lines.push_back(fields);
  }
  EXPECT_TRUE(f.well_formed) << svg << ": " << f.parser_errors;
  EXPECT_TRUE(f.of("badnumber").empty()) << "a numeric attribute that is no number in " << svg;
  return f;
}

void expect_agrees_with_record(const Facts &facts, const SimConfig &c) {
  // h and v name the axes drawn across and up; px0 and py0 are the pixel position of coordinate 0,
  // and scale is the pixels per unit length.
  struct View {
    std::string h, v;
    double px0, py0, scale;
  };
  std::map<std::string, View> views;
  for (const auto &l : facts.of("view"))
    views[l[1]] = {l[2], l[3], number(l[4]), number(l[5]), number(l[6])};
  ASSERT_EQ(views.size(), 3u);
  // A view under another name is created empty by operator[], which shortens the joined string and
  // fails the comparison.
  EXPECT_EQ(views["x-y"].h + views["x-y"].v + views["x-z"].h + views["x-z"].v + views["y-z"].h +
                views["y-z"].v,
            "xyxzyz");

  const std::map<std::string, double> extent = {
      {"x", c.nxvox * c.xstep}, {"y", c.nyvox * c.ystep}, {"z", c.nzvox * c.zstep}};
  for (const auto &l : facts.of("volume")) {
    const View &v = views[l[1]];
    if (l[4] == "1") continue;  // a nominal frame: the caption says so
    EXPECT_EQ(number(l[2]), extent.at(v.h)) << l[1];
    EXPECT_EQ(number(l[3]), extent.at(v.v)) << l[1];
  }

  std::map<std::string, int> seen;  // per view and kind, the next index expected
  for (const auto &l : facts.of("probe")) {
    // Row length and index are asserted before use, since a short row or a stray index would read
    // past the end.
    ASSERT_EQ(l.size(), 12u);
    const std::string &view = l[1], &kind = l[2];
    const int index = std::atoi(l[3].c_str());
    EXPECT_EQ(index, seen[view + kind]++) << view << ": " << kind << "s out of file order";
    const bool source = kind == "source";
    ASSERT_LT(index, source ? c.nsrc : c.ndet);
    const Vec3 &pos = source ? c.src_pos[index] : c.det_pos[index];
    const double radius = source ? c.src_radius[index] : c.det_radius[index];
    const std::string what = view + " " + kind + " " + l[3];
    expect_coordinate(l[4], pos.x, what + " x");
    expect_coordinate(l[5], pos.y, what + " y");
    expect_coordinate(l[6], pos.z, what + " z");
    expect_coordinate(l[7], radius, what + " radius");
    EXPECT_EQ(l[8], outside(c, pos) ? "1" : "0") << what << " outside";
    // A probe moved to the edge or left undrawn has no true position to compare. The vertical
    // offset is subtracted because SVG's y grows downward: py0 = 300, scale 20 and a value of 2
    // give 260.
    if (l[9] == "in") {
      const View &v = views[view];
      EXPECT_NEAR(number(l[10]), v.px0 + axis_value(pos, v.h) * v.scale, kPixelTolerance) << what;
      EXPECT_NEAR(number(l[11]), v.py0 - axis_value(pos, v.v) * v.scale, kPixelTolerance) << what;
    }
  }
  // Catches probes absent from a view: a kind with no rows reads as 0 from the map, which matches
  // only a count of 0.
  for (const auto &[name, v] : views) {
    EXPECT_EQ(seen[name + "source"], c.nsrc) << name;
    EXPECT_EQ(seen[name + "detector"], c.ndet) << name;
  }
}

void expect_labels_apart(const Facts &facts) {
  // Label and tick rows share a layout, with the view in field 1, the text in 2 and the box
  // corners in 3 to 6, so one loop serves both.
  auto labels = facts.of("label");
  for (const auto &t : facts.of("tick")) labels.push_back(t);
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const auto &a = labels[i], &b = labels[j];
      if (a[1] != b[1]) continue;
      // Written boxes are rounded: a shared edge may look like a hair of overlap.
      const bool apart = number(a[5]) <= number(b[3]) + kPixelTolerance ||
                         number(b[5]) <= number(a[3]) + kPixelTolerance ||
                         number(a[6]) <= number(b[4]) + kPixelTolerance ||
                         number(b[6]) <= number(a[4]) + kPixelTolerance;
      EXPECT_TRUE(apart) << a[1] << ": " << a[0] << " " << a[2] << " and " << b[0] << " " << b[2]
                         << " overlap";
    }
}

void expect_labels_clear_of_lines(const Facts &facts) {
  const auto labels = facts.of("label"), leaders = facts.of("leader");
  for (const auto &o : facts.of("outline")) {
    const double x0 = number(o[2]), y0 = number(o[3]);
    const double x1 = x0 + number(o[4]), y1 = y0 + number(o[5]);
    // Only the four edges are tested, so a label wholly inside the volume passes.
    const Line edges[] = {{{x0, y0}, {x1, y0}}, {{x0, y1}, {x1, y1}}, {{x0, y0}, {x0, y1}},
                          {{x1, y0}, {x1, y1}}};
    for (const auto &l : labels) {
      if (l[1] != o[1]) continue;
      for (const Line &e : edges) {
        EXPECT_FALSE(line_through(rect_at(l, 3), e))
            << o[1] << ": label " << l[2] << " on the volume's outline";
      }
    }
  }
  for (std::size_t i = 0; i < leaders.size(); ++i) {
    const auto &a = leaders[i];
    for (const auto &l : labels) {
      if (l[1] != a[1] || l[2] == a[2]) continue;
      EXPECT_FALSE(line_through(rect_at(l, 3), line_at(a, 3)))
          << a[1] << ": the leader of " << a[2] << " runs through the label " << l[2];
    }
    for (std::size_t j = i + 1; j < leaders.size(); ++j) {
      const auto &b = leaders[j];
      if (a[1] != b[1]) continue;
      EXPECT_FALSE(lines_cross(line_at(a, 3), line_at(b, 3)))
          << a[1] << ": the leaders of " << a[2] << " and " << b[2] << " cross";
    }
  }
}

void expect_clear_edge_markers(const Facts &facts) {
  for (const auto &m : facts.of("marker")) {
    if (m[4] != "edge") continue;
    const std::string what = m[1] + " " + m[2] + " " + m[3];
    EXPECT_GE(number(m[5]), 6.0) << what << ": a small marker at the edge";
    EXPECT_EQ(m[6], "white") << what;
    EXPECT_EQ(m[7], "1") << what << ": no arrowhead toward where it lies";
  }
}

void expect_renders(const fs::path &svg) {
  std::string out;
  const fs::path png = svg.string() + ".png";
  // Standard error is folded into the captured output, so a warning fails the check even with exit
  // status 0.
  const int status = run_shell("rsvg-convert -o " + quoted(png) + " " + quoted(svg) + " 2>&1", out);
  EXPECT_EQ(status, 0) << "rsvg-convert (Debian package librsvg2-bin) failed on " << svg << ": "
                       << out;
  EXPECT_EQ(out, "") << "rsvg-convert complained about " << svg;
  EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 0u) << svg;
}

}  // namespace picture_test
