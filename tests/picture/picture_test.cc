// The whole picture of completed records, ordinary and strange: well-formed,
// finite, rendered cleanly, and drawing what the record holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <numbers>

#include "model/derive.h"
#include "model/sim_config.h"
#include "picture/geometry_picture.h"
#include "tests/picture/picture_check.h"
#include "tests/support/record.h"
#include "tests/support/required_tool.h"

namespace {

using namespace picture_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A record as read_config leaves it: defaults, the statements, derivation.
SimConfig &record(const std::function<void(SimConfig &)> &statements) {
  // One static record serves the whole program, so the returned reference holds its content only
  // until the next call. Derivation runs last, after the statements have changed what it works
  // from.
  static SimConfig c;
  fresh_record(c);
  statements(c);
  derive_config();
  return c;
}

// Slots filled directly, not through the registration: the strange records
// hold values it would refuse.
void add_source(SimConfig &c, Vec3 pos, Vec3 dir, double radius = 0) {
  // Writes at index nsrc and steps the count in the last statement; the caller keeps it within the
  // arrays. After typical_record the first call fills S1, since slot 0 is taken.
  c.src_pos[c.nsrc] = pos;
  c.src_dir[c.nsrc] = dir;
  c.src_radius[c.nsrc] = radius;
  c.src_na[c.nsrc++] = 0;
}

void add_detector(SimConfig &c, Vec3 pos, double radius) {
  c.det_pos[c.ndet] = pos;
  c.det_dir[c.ndet] = {0, 0, 0};
  c.det_radius[c.ndet] = radius;
  c.det_na[c.ndet++] = 1;
}

// Keeps the typical source and replaces the detector by a ring of radius 4 about (5, 5): k = 0
// gives (9, 5, 0), k = 3 gives (5, 9, 0) up to rounding. All lie inside the volume, as z = 0
// counts as inside.
void ring_of_12(SimConfig &c) {
  typical_record(c);
  c.ndet = 0;
  for (int k = 0; k < 12; ++k) {
    const double a = 2 * std::numbers::pi * k / 12;
    add_detector(c, {5 + 4 * std::cos(a), 5 + 4 * std::sin(a), 0}, 0.5);
  }
}

// The ring of 22 detectors around one source that crossed leader lines in
// the views that see it edge on.
void ring_of_22_around_a_source(SimConfig &c) {
  typical_record(c);
  c.nsrc = c.ndet = 0;
  add_source(c, {5, 5, 0}, {0, 0, 1});
  // Seen edge on, detectors fall together: k = 1 and k = 21 share x up to rounding, so the x-z
  // view has 12 spots for 22 detectors and the y-z view 11.
  for (int k = 0; k < 22; ++k) {
    const double a = 2 * std::numbers::pi * k / 22;
    add_detector(c, {5 + 4 * std::cos(a), 5 + 4 * std::sin(a), 0}, 0.5);
  }
}

std::string repeat(const std::string &s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One record and what its picture must say. The name also becomes part of a directory name, so it
// must be unique in the table and free of slashes.
struct PictureCase {
  const char *name;
  std::function<void(SimConfig &)> statements;
  std::vector<std::string> caption;  // lines the caption must hold
  bool every_label;                  // no label left out
};

const std::string kFFFD = "\xEF\xBF\xBD";

// Caption lines are compared whole and may stand among others in any order; an empty list leaves
// only the checks on the drawing and the label count.
const PictureCase kPictures[] = {
    {"typical",
     typical_record,
     {"Image volume: 10 × 10 × 10 voxels of size 1, 10 × 10 × 10; lengths in the configuration's "
      "length unit (mm with the default c0)",
      "Sub-volume (shaded): voxels x 0 to 9, y 0 to 9, z 0 to 9: 10 × 10 × 10 voxels",
      "1 source, 1 detector, 1 tissue type; numbered in file order",
      "Time gates: 5 of width 1e-10 s from 0 s", "Segmentation file: head.bin"},
     true},
    {"ring_of_12",
     ring_of_12,
     {"1 source, 12 detectors, 1 tissue type; numbered in file order"},
     true},
    {"ring_of_22_around_a_source",
     ring_of_22_around_a_source,
     {"1 source, 22 detectors, 1 tissue type; numbered in file order"},
     true},
    {"no_voxel_counts",
     [](SimConfig &c) {
       typical_record(c);
       // No x satisfies 0 <= x < 0, so the typical source and detector both count as outside, and
       // the last voxel of each range becomes 0 - 1 = -1.
       c.nxvox = c.nyvox = c.nzvox = 0;
     },
     {"No drawable extent along x, y, z: the frame drawn dashed there is a nominal one, reaching "
      "the sources and detectors",
      "Sub-volume: empty (x 0 to -1, y 0 to -1, z 0 to -1)",
      "Outside the image volume (orange): S0, D0"},
     true},
    {"negative_voxel_count",
     [](SimConfig &c) {
       typical_record(c);
       c.nyvox = -4;
     },
     {"No drawable extent along y: the frame drawn dashed there is a nominal one, reaching the "
      "sources and detectors"},
     true},
    {"subvolume_and_outside",
     [](SimConfig &c) {
       typical_record(c);
       c.x_first = 2, c.x_last = 5;
       c.z_first = 0, c.z_last = 3;
       add_source(c, {10, 5, 5}, {-1, 0, 0}, 0.5);  // x = nxvox × xstep is outside
       add_detector(c, {0, 0, 0}, 0.5);             // and the origin inside
     },
     {"Sub-volume (shaded): voxels x 2 to 5, y 0 to 9, z 0 to 3: 4 × 10 × 4 voxels",
      "Outside the image volume (orange): S1"},
     true},
    {"reversed_range",
     [](SimConfig &c) {
       typical_record(c);
       c.x_first = 9, c.x_last = 5;
     },
     {"Sub-volume: empty (x 9 to 5, y 0 to 9, z 0 to 9)"},
     true},
    {"far_and_not_finite",
     [](SimConfig &c) {
       typical_record(c);
       add_source(c, {1e6, 2, 0}, {kNaN, kNaN, kNaN}, kNaN);
       // An infinite coordinate still has a side to be drawn at, a NaN has none, so D1 is listed
       // at the edge and D2 is not. D2 is NaN in x alone, and the y-z view does not need x.
       add_detector(c, {kInf, -kInf, 3}, kInf);
       add_detector(c, {kNaN, 1, 1}, 1);
       add_source(c, {-1e300, 1e300, 5}, {1, 0, 0});
     },
     {"Outside the image volume (orange): S1, S2, D1, D2",
      "Beyond the shown stretch, drawn hollow at its edge: S1, S2, D1",
      "Not drawn where a coordinate is not a number: D2"},
     true},
    {"tiny_voxels",
     [](SimConfig &c) {
       typical_record(c);
       // Only xstep is set, yet all three axes are named below: after derivation the other steps
       // follow it.
       c.xstep = 1e-310;  // the extent is subnormal: no pixel scale can show it
     },
     {"No drawable extent along x, y, z: the frame drawn dashed there is a nominal one, reaching "
      "the sources and detectors",
      "Sub-volume (not drawn: too small to draw along x, y, z): voxels x 0 to 9, y 0 to 9, z 0 to "
      "9: 10 × 10 × 10 voxels"},
     true},
    {"huge_voxels",
     [](SimConfig &c) {
       typical_record(c);
       // 2e9 × 1e305 exceeds the largest double, about 1.8e308, so each extent overflows to
       // infinity although step and count are finite. The count still fits a 32-bit int.
       c.xstep = 1e305;
       c.nxvox = c.nyvox = c.nzvox = 2000000000;
     },
     {"No drawable extent along x, y, z: the frame drawn dashed there is a nominal one, reaching "
      "the sources and detectors",
      "Image volume: 2000000000 × 2000000000 × 2000000000 voxels of size 1e+305, inf × inf × inf; "
      "lengths in the configuration's length unit (mm with the default c0)"},
     true},
    {"infinite_sizes_and_times",  // shown as the input file writes them, not as 0
     [](SimConfig &c) {
       typical_record(c);
       c.xstep = kInf;
       c.gate_width = kInf;
       c.start_time = -kInf;
     },
     {"Image volume: 10 × 10 × 10 voxels of size inf, inf × inf × inf; lengths in the "
      "configuration's length unit (mm with the default c0)",
      "Sub-volume (not drawn: too large to draw along x, y, z): voxels x 0 to 9, y 0 to 9, z 0 to "
      "9: 10 × 10 × 10 voxels",
      "Time gates: 5 of width inf s from -inf s"},
     true},
    {"sub_volume_too_large_on_one_axis",
     [](SimConfig &c) {
       typical_record(c);
       // The extents are 2000 × 1e299 = 2e302 along x and 1e299 along y and z, all finite; the
       // caption must name x alone, so the size is judged axis by axis.
       c.xstep = 1e299;
       c.nxvox = 2000, c.nyvox = 1, c.nzvox = 1;
       c.x_first = 0, c.x_last = 1999;
       c.y_first = c.y_last = c.z_first = c.z_last = 0;
     },
     {"Sub-volume (not drawn: too large to draw along x): voxels x 0 to 1999, y 0 to 0, z 0 to "
      "0: 2000 × 1 × 1 voxels"},
     true},
    {"sliver_of_a_volume",  // the x-y view is a hair wide: its x ticks crowd
     [](SimConfig &c) {
       typical_record(c);
       c.nyvox = 1000000;
     },
     {},
     true},
    {"small_voxels",
     [](SimConfig &c) {
       typical_record(c);
       c.xstep = 1e-6;
       // The typical positions (1, 2, 0) and (5, 5, 0) and the radius 1 are scaled by 1e-6 along
       // with the voxels, so the probes stay inside.
       c.src_pos[0] = {1e-6, 2e-6, 0};
       c.det_pos[0] = {5e-6, 5e-6, 0};
       c.det_radius[0] = 1e-6;
     },
     {"Image volume: 10 × 10 × 10 voxels of size 1e-06, 1e-05 × 1e-05 × 1e-05; lengths in the "
      "configuration's length unit (mm with the default c0)"},
     true},
    {"segmentation_name_of_any_bytes",
     [](SimConfig &c) {
       typical_record(c);
       // The control byte, the stray 0xFF, the tab, the line feed and the carriage return each
       // become one U+FFFD in the caption, while the two-byte character, DEL and the markup come
       // through. svg::sanitize by itself keeps a line feed, so the caption is stricter.
       std::strcpy(c.seg_file, "a&b<c>\"d\x01\xff\xc3\xa9\x7f]]>\t\n\r.");
     },
     {"Segmentation file: a&b<c>\"d" + kFFFD + kFFFD + "\xc3\xa9\x7f]]>" + kFFFD + kFFFD +
      kFFFD + "."},
     true},
    {"longest_segmentation_name",
     [](SimConfig &c) {
       typical_record(c);
       // Fills every byte but the last, which holds the terminator. The caption breaks at 150
       // characters, and its 19-character prefix leaves 131 for the name on the first line.
       std::memset(c.seg_file, 'n', SEG_FILE_SIZE - 1);
       c.seg_file[SEG_FILE_SIZE - 1] = '\0';
     },
     {"Segmentation file: " + std::string(150 - 19, 'n'), std::string(150, 'n')},
     true},
    {"long_segmentation_name_of_two_byte_characters",
     [](SimConfig &c) {
       typical_record(c);
       std::string name;
       // Line breaks count characters, not bytes, so no two-byte sequence is split. The 511 in the
       // expected text is this loop's count, leaving 511 - 131 - 300 = 80 for the last line; a
       // change of SEG_FILE_SIZE must change it too.
       for (int i = 0; i < (SEG_FILE_SIZE - 1) / 2; ++i) name += "\xc3\xa9";
       std::strcpy(c.seg_file, name.c_str());
     },
     {"Segmentation file: " + repeat("\xc3\xa9", 150 - 19), repeat("\xc3\xa9", 150),
      repeat("\xc3\xa9", 511 - 131 - 2 * 150)},
     true},
    {"no_segmentation_file_and_no_detector",
     [](SimConfig &c) {
       typical_record(c);
       c.seg_file[0] = '\0';
       c.ndet = 0;
     },
     {"Segmentation file: none", "1 source, 0 detectors, 1 tissue type; numbered in file order"},
     true},
    {"all_slots_on_one_spot",
     [](SimConfig &c) {
       typical_record(c);
       c.nsrc = c.ndet = 0;
       // Fills both tables to MAXDET, 255. Each view then has 510 probes on one spot, and all must
       // still be named: 3 × 510 = 1530 names in total.
       for (int i = 0; i < MAXDET; ++i) {
         add_source(c, {5, 5, 5}, {0, 1, 0}, 0.1);
         add_detector(c, {5, 5, 5}, 0.2);
       }
     },
     {"255 sources, 255 detectors, 1 tissue type; numbered in file order"},
     true},
    {"crowded_cluster",
     [](SimConfig &c) {
       typical_record(c);
       c.nsrc = c.ndet = 0;
       // A grid of 16 columns 0.1 apart: i = 17 lies at (4.1, 4.1) and the last, i = 254, at (5.4,
       // 5.5). In the x-y view each detector coincides with a source. This is the one case that
       // must leave labels out.
       for (int i = 0; i < MAXDET; ++i) {
         add_source(c, {4 + 0.1 * (i % 16), 4 + 0.1 * (i / 16), 5}, {1, 1, 1});
         add_detector(c, {4 + 0.1 * (i % 16), 4 + 0.1 * (i / 16), 0}, 0.05);
       }
     },
     {},
     false},
};

TEST(GeometryPicture, SoundAndTrueToTheRecord) {
  REQUIRE_TOOL("python3", "python3");
  REQUIRE_TOOL("rsvg-convert", "librsvg2-bin");
  for (const PictureCase &pc : kPictures) {
    SCOPED_TRACE(pc.name);
    const SimConfig &c = record(pc.statements);
    const std::string svg = picture::geometry_picture(c);

    const auto dir = scratch_dir(std::string("picture-") + pc.name);
    write_file(dir / "picture.svg", svg);
    const Facts facts = read_facts(dir / "picture.svg");
    // Later checks index into the rows, so a picture that does not parse ends the test here, and
    // the remaining cases do not run.
    ASSERT_TRUE(facts.well_formed);
    expect_agrees_with_record(facts, c);
    expect_labels_apart(facts);
    expect_labels_clear_of_lines(facts);
    expect_clear_edge_markers(facts);
    expect_renders(dir / "picture.svg");

    const std::vector<std::string> captions = facts.captions();
    for (const std::string &line : pc.caption)
      EXPECT_NE(std::find(captions.begin(), captions.end(), line), captions.end())
          << "caption lacks: " << line;
    // shown counts a probe once per view, whether in place or at the edge. A label names several
    // probes with commas between them, so S0,D0 has one comma and counts as 2.
    std::size_t shown = 0, named = 0;
    for (const auto &p : facts.of("probe")) shown += p[9] != "none";
    for (const auto &l : facts.of("label")) named += std::count(l[2].begin(), l[2].end(), ',') + 1;
    const auto left_out = std::find_if(captions.begin(), captions.end(), [](const std::string &l) {
      return l.starts_with("Labels left out where a view is crowded: ");
    });
    if (pc.every_label) {
      EXPECT_EQ(named, shown);
      EXPECT_EQ(left_out, captions.end());
    } else {
      EXPECT_NE(left_out, captions.end());
    }
  }
}

TEST(GeometryPicture, AcceptanceOfTheTypicalRun) {
  REQUIRE_TOOL("python3", "python3");
  const Facts facts = [] {
    const auto dir = scratch_dir("acceptance");
    write_file(dir / "typical.svg", picture::geometry_picture(record(typical_record)));
    return read_facts(dir / "typical.svg");
  }();
  // The source at (1, 2, 0) points along +z: an arrow up in the views that
  // show z, the toward-the-viewer ring in the x-y view.
  std::vector<std::string> volumes;
  for (const auto &v : facts.of("volume")) volumes.push_back(v[1] + " " + v[2] + " " + v[3]);
  EXPECT_EQ(volumes, (std::vector<std::string>{"x-y 10 10", "x-z 10 10", "y-z 10 10"}));
  for (const auto &p : facts.of("probe")) {
    if (p[2] == "source")
      EXPECT_EQ(p[3] + " " + p[4] + " " + p[5] + " " + p[6], "0 1 2 0");
    else
      EXPECT_EQ(p[3] + " " + p[4] + " " + p[5] + " " + p[6] + " " + p[7], "0 5 5 0 1");
  }
  std::map<std::string, std::pair<double, double>> marker;
  for (const auto &p : facts.of("probe"))
    if (p[2] == "source") marker[p[1]] = {std::stod(p[10]), std::stod(p[11])};
  const auto arrows = facts.of("arrow");
  ASSERT_EQ(arrows.size(), 2u);
  for (const auto &a : arrows) {
    SCOPED_TRACE(a[1]);
    EXPECT_NE(a[1], "x-y");
    EXPECT_NEAR(std::stod(a[4]), marker[a[1]].first, 0.01);  // straight up
    // SVG's y grows downward, so an arrow pointing up ends at a smaller y: with the source at 200,
    // below 170.
    EXPECT_LT(std::stod(a[5]), marker[a[1]].second - 30);
  }
  EXPECT_EQ(facts.of("toward").size(), 1u);
  EXPECT_EQ(facts.of("toward")[0][1], "x-y");
  EXPECT_TRUE(facts.of("away").empty());
}

}  // namespace
