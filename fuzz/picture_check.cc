/*
 * Reads the SVG text back into an element tree and compares that tree with the record, without
 * looking at how the picture was produced. Checks on the whole tree come first, number syntax
 * among them, so that the later conversions with strtod meet text already known to be numeric.
 * Clip rectangles are then gathered by id, and each view is measured against its own. Inside a
 * view, the walk over the probes also gathers the names that the label check needs. A failed check
 * does not return, so the code after it may rely on its condition. Nothing is kept between calls.
 */
#include "fuzz/picture_check.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/xml_subset.h"
#include "model/check.h"

namespace {

using xml_subset::Element;

// Drawing coordinates are written with two decimals; areas are rounded
// at both ends.
constexpr double kRounding = 0.005 + 1e-9;
// Twice the single rounding because a far edge is the sum of two rounded numbers, x and width, and
// each may be off by 0.005.
constexpr double kAreaRounding = 2 * kRounding;

// Attributes starting with data- count as numeric unless listed here, so a new one that holds text
// must be added. For other attributes it is the reverse: only those in kNumeric are checked.
constexpr std::string_view kNotNumeric[] = {"data-kind", "data-view", "data-for", "data-shown",
                                            "data-h",    "data-v",    "data-role"};
constexpr std::string_view kNumeric[] = {"x",           "y",         "x1",           "y1",
                                         "x2",          "y2",        "cx",           "cy",
                                         "r",           "width",     "height",       "font-size",
                                         "stroke-width", "fill-opacity", "points",   "viewBox",
                                         "stroke-dasharray"};

// Since this never returns, a pointer tested by require can be dereferenced on the next line.
[[noreturn]] void finding(const std::string &what) {
  std::fprintf(stderr, "picture breaks: %s\n", what.c_str());
  std::abort();
}

void require(bool ok, const std::string &what) {
  if (!ok) finding(what);
}

// The same, the message made only on a failure: the checks run for every
// attribute of every picture.
template <std::invocable What>
void require(bool ok, What what) {
  // A string literal is not invocable and so picks the overload above; lambdas come here and build
  // their text only on failure.
  if (!ok) finding(what());
}

// One number as the writer prints them: -?digits(.digits)?(e[-+]?digits)?
bool c_number(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (!digits()) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (!digits()) return false;
  }
  // Anything left over, such as the unit in "12px", makes the text no number.
  return i == s.size();
}

// A list of numbers separated by blanks and commas, as in points and viewBox.
bool c_numbers(std::string_view s) {
  std::size_t i = 0, count = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == ',')) ++i;
    const std::size_t from = i;
    while (i < s.size() && s[i] != ' ' && s[i] != ',') ++i;
    if (i > from && !c_number(s.substr(from, i - from))) return false;
    // Counts tokens, so that an empty value or one of separators alone is refused. "0 0,640" gives
    // three.
    count += i > from;
  }
  return count > 0;
}

bool numeric(std::string_view name) {
  if (name.starts_with("data-"))
    return std::find(std::begin(kNotNumeric), std::end(kNotNumeric), name) == std::end(kNotNumeric);
  return std::find(std::begin(kNumeric), std::end(kNumeric), name) != std::end(kNumeric);
}

void check_numbers(const Element &e) {
  for (const auto &[name, value] : e.attributes)
    if (numeric(name) && !c_numbers(value)) finding(e.tag + " " + name + "=\"" + value + "\"");
  for (const Element &c : e.children) check_numbers(c);
}

double number(const Element &e, std::string_view name) {
  const std::string *v = e.attribute(name);
  require(v != nullptr, [&] { return e.tag + " lacks " + std::string(name); });
  // strtod stops at the first character it can't use, so the name should be one that check_numbers
  // has covered.
  return std::strtod(v->c_str(), nullptr);
}

// An absent attribute reads as empty text. The view points into the element's own string and is
// valid only while the tree stays unchanged.
std::string_view text_of(const Element &e, std::string_view name) {
  const std::string *v = e.attribute(name);
  return v != nullptr ? std::string_view(*v) : std::string_view();
}

double along(const Vec3 &p, const std::string &axis) {
  return axis == "x" ? p.x : axis == "y" ? p.y : p.z;
}

// A value of the record is written as its shortest exact text, or left out
// when it is not finite.
void check_value(const Element &g, std::string_view name, double value, const std::string &what) {
  const std::string *v = g.attribute(name);
  if (!std::isfinite(value)) {
    require(v == nullptr, [&] { return what + ": " + std::string(name) + " written though not finite"; });
    return;
  }
  // Compared without tolerance, because the shortest exact text converts back to the same double.
  require(v != nullptr && std::strtod(v->c_str(), nullptr) == value,
          [&] { return what + ": " + std::string(name) + " is not the record's"; });
}

struct Area {
  double x0, y0, x1, y1;
};

void find_areas(const Element &root, std::vector<std::pair<std::string, Area>> &areas) {
  for (const Element &defs : root.children) {
    if (defs.tag != "defs") continue;
    for (const Element &clip : defs.children) {
      require(clip.tag == "clipPath" && clip.children.size() == 1, "a clip path of one rectangle");
      const Element &r = clip.children[0];
      const double x = number(r, "x"), y = number(r, "y");
      // Stored as corners: x 10 with width 200 gives x0 = 10 and x1 = 210.
      areas.push_back({std::string(text_of(clip, "id")), {x, y, x + number(r, "width"), y + number(r, "height")}});
    }
  }
}

// Labels name drawn probes, each at most once; a leader line belongs to a label.
void check_labels(const Element &view, std::vector<std::string> probe_names) {
  const std::string name(text_of(view, "data-view"));
  std::vector<std::string> labelled, labels, leaders;
  for (const Element &c : view.children) {
    const std::string_view kind = text_of(c, "data-kind");
    const std::string all(text_of(c, "data-for"));
    if (kind == "leader") leaders.push_back(all);
    if (kind != "label") continue;
    // The whole list is kept as well as its parts, since a leader must repeat its label's data-for
    // in full: "S0,D1", not "S0".
    labels.push_back(all);
    // With "S0,D1" the first pass takes "S0" and moves to 3; the second finds no comma, takes "D1"
    // and moves to 6, past the size of 5. Because of <=, empty text or a trailing comma yields an
    // empty name, which matches no probe.
    for (std::size_t from = 0, to; from <= all.size(); from = to + 1) {
      to = std::min(all.find(',', from), all.size());
      labelled.push_back(all.substr(from, to - from));
    }
  }
  std::sort(labelled.begin(), labelled.end());
  require(std::adjacent_find(labelled.begin(), labelled.end()) == labelled.end(),
          [&] { return name + ": a probe labelled twice"; });
  std::sort(probe_names.begin(), probe_names.end());
  for (const std::string &l : labelled)
    require(std::binary_search(probe_names.begin(), probe_names.end(), l),
            [&] { return name + ": a label for no probe: " + l; });
  for (const std::string &l : leaders)
    require(std::find(labels.begin(), labels.end(), l) != labels.end(),
            [&] { return name + ": a leader line of no label: " + l; });
}

void check_view(const Element &view, const SimConfig &c, const Area &area) {
  const std::string name(text_of(view, "data-view"));
  const std::string h(text_of(view, "data-h")), v(text_of(view, "data-v"));
  const double px0 = number(view, "data-px0"), py0 = number(view, "data-py0");
  const double scale = number(view, "data-scale");
  require(std::isfinite(px0) && std::isfinite(py0) && scale > 0 && std::isfinite(scale),
          [&] { return name + ": the transform"; });
  const double extent[3] = {c.nxvox * c.xstep, c.nyvox * c.ystep, c.nzvox * c.zstep};
  // Maps the axis letters x, y and z to 0, 1 and 2, so the name must begin with one of them.
  auto extent_of = [&](const std::string &axis) { return extent[axis[0] - 'x']; };

  int next[2] = {0, 0};  // detectors, sources
  std::vector<std::string> probe_names;
  for (const Element &e : view.children) {
    const std::string kind(text_of(e, "data-kind"));
    if (kind == "volume" && text_of(e, "data-nominal") == "0") {
      require(number(e, "data-h-extent") == extent_of(h) && number(e, "data-v-extent") == extent_of(v),
              [&] { return name + ": the volume's extent"; });
    }
    if (kind != "source" && kind != "detector") continue;
    const bool source = kind == "source";
    const int index = static_cast<int>(number(e, "data-index"));
    // The indices of each kind must run 0, 1, 2 without gap or repeat, and with the count test
    // below this must pass before the record's arrays are read.
    require(index == next[source]++, [&] { return name + ": " + kind + "s out of file order"; });
    require(index < (source ? c.nsrc : c.ndet), [&] { return name + ": more " + kind + "s than the record's"; });
    const Vec3 &pos = source ? c.src_pos[index] : c.det_pos[index];
    const std::string what = name + " " + kind + " " + std::to_string(index);
    probe_names.push_back((source ? "S" : "D") + std::to_string(index));
    check_value(e, "data-x", pos.x, what);
    check_value(e, "data-y", pos.y, what);
    check_value(e, "data-z", pos.z, what);
    check_value(e, "data-r", source ? c.src_radius[index] : c.det_radius[index], what);
    if (source) {
      check_value(e, "data-dx", c.src_dir[index].x, what);
      check_value(e, "data-dy", c.src_dir[index].y, what);
      check_value(e, "data-dz", c.src_dir[index].z, what);
    }
    require(text_of(e, "data-outside") == (inside_volume(c, pos) ? "0" : "1"), [&] { return what + ": outside"; });

    const Element *marker = nullptr;
    for (const Element &m : e.children)
      if (text_of(m, "data-role") == "marker") marker = &m;
    const std::string_view shown = text_of(e, "data-shown");
    const double u = along(pos, h), w = along(pos, v);
    // Only the two coordinates this view shows matter here. An infinite one goes on: as scale is
    // positive, its target is infinite too, and the probe must be at the edge.
    if (std::isnan(u) || std::isnan(w)) {
      require(shown == "none" && marker == nullptr, [&] { return what + ": drawn without a position"; });
      continue;
    }
    require(marker != nullptr, [&] { return what + ": no marker"; });
    const double cx = number(*marker, "cx"), cy = number(*marker, "cy");
    // SVG's y grows downwards, hence the minus. With px0 100, py0 300 and scale 2, the point (10,
    // 20) lands at (120, 260).
    const double tx = px0 + u * scale, ty = py0 - w * scale;
    const bool within = tx >= area.x0 - kAreaRounding && tx <= area.x1 + kAreaRounding &&
                        ty >= area.y0 - kAreaRounding && ty <= area.y1 + kAreaRounding;
    // The area is widened for within and shrunk here, leaving a thin band on the border where
    // rounding decides and either answer is accepted. With x1 = 210, a target at 210.005 may be
    // "in" or "edge", 209.9 must be "in" as far as x decides, and 210.1 must be "edge".
    const bool clearly_inside = tx > area.x0 + kAreaRounding && tx < area.x1 - kAreaRounding &&
                                ty > area.y0 + kAreaRounding && ty < area.y1 - kAreaRounding;
    if (shown == "in") {
      require(within, [&] { return what + ": drawn in view though beyond it"; });
      // The tighter tolerance suffices, as a marker's centre is a single rounded number.
      require(std::fabs(cx - tx) <= kRounding && std::fabs(cy - ty) <= kRounding,
              [&] { return what + ": drawn away from its position"; });
    } else {
      require(shown == "edge" && !clearly_inside, [&] { return what + ": at the edge though in view"; });
      require(cx >= area.x0 - kAreaRounding && cx <= area.x1 + kAreaRounding &&
                  cy >= area.y0 - kAreaRounding && cy <= area.y1 + kAreaRounding,
              [&] { return what + ": edge marker off the view"; });
      const bool on_border =
          std::fabs(cx - area.x0) <= kAreaRounding || std::fabs(cx - area.x1) <= kAreaRounding ||
          std::fabs(cy - area.y0) <= kAreaRounding || std::fabs(cy - area.y1) <= kAreaRounding;
      require(on_border, [&] { return what + ": edge marker not on the border"; });
    }
  }
  // As indices start at 0 without gaps, the counters equal the number of probes seen. A negative
  // count expects none, and one above MAXDET expects MAXDET, for sources as well as detectors.
  require(next[1] == std::clamp(c.nsrc, 0, MAXDET) && next[0] == std::clamp(c.ndet, 0, MAXDET),
          [&] { return name + ": not every probe drawn"; });
  check_labels(view, probe_names);
}

}  // namespace

void check_picture(const std::string &svg, const SimConfig &config) {
  Element root;
  std::string error;
  if (!xml_subset::parse(svg, root, error)) finding("not well-formed: " + error);
  require(root.tag == "svg" && text_of(root, "xmlns") == "http://www.w3.org/2000/svg", "the root");
  // Has to precede the calls of number, which do not check syntax themselves.
  check_numbers(root);
  require(number(root, "data-nsrc") == config.nsrc && number(root, "data-ndet") == config.ndet,
          "the probe counts");
  std::vector<std::pair<std::string, Area>> areas;
  find_areas(root, areas);
  int views = 0;
  for (const Element &view : root.children) {
    // Other children of the root, such as defs, carry no data-view and are passed over.
    if (view.attribute("data-view") == nullptr) continue;
    ++views;
    const std::string clip = "clip-" + std::string(text_of(view, "data-view"));
    const auto area = std::find_if(areas.begin(), areas.end(),
                                   [&](const auto &a) { return a.first == clip; });
    require(area != areas.end(), [&] { return clip + " missing"; });
    check_view(view, config, area->second);
  }
  require(views == 3, "three views");
}
