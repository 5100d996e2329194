/*
 * Turns the configuration, the axes, the probes and the finished views into the text lines of the
 * caption. Lines on the volume, sub-volume, counts and time gates come first, then the
 * segmentation file, then lists of probes that need a remark and the number of labels left out.
 * Remarks with nothing to report add no line. The file name and the probe lists can grow long and
 * are broken up by wrap. The views must be laid out beforehand, because the probe lists and the
 * label count are read from them.
 */
#include "picture/caption.h"

#include <algorithm>
#include <utility>

#include "picture/svg_writer.h"

namespace picture {
namespace {

constexpr std::size_t kCaptionChars = 150;  // code points in one caption line
constexpr std::size_t kListedNames = 60;    // names listed before "and N more"

std::string plural(long n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Lines of at most kCaptionChars code points, broken at a blank where there is one
// in the second half of the line.
std::vector<std::string> wrap(const std::string &valid_utf8) {
  std::vector<std::string> lines;
  // start and last_blank are byte offsets, while count is in code points since start.
  std::size_t start = 0, count = 0, last_blank = std::string::npos;
  // Runs one step past the last byte so that the rest of the text is pushed; an empty text gives
  // one empty line.
  for (std::size_t i = 0; i <= valid_utf8.size(); ++i) {
    if (i == valid_utf8.size()) {
      lines.push_back(valid_utf8.substr(start));
      break;
    }
    const unsigned char b = static_cast<unsigned char>(valid_utf8[i]);
    if ((b & 0xC0) == 0x80) continue;  // inside a character
    // Tested at the first byte of the 151st code point, so a text of exactly 150 stays on one
    // line.
    if (count == kCaptionChars) {
      const std::size_t cut = last_blank != std::string::npos ? last_blank : i;
      lines.push_back(valid_utf8.substr(start, cut - start));
      // The blank at the cut is dropped; a cut inside a word drops nothing.
      start = cut == i ? i : cut + 1;
      count = 0;
      last_blank = std::string::npos;
      // The characters between the blank and i move to the new line and must be counted again:
      // with the blank as 141st code point, 9 follow it and count restarts at 9. A blank is noted
      // only from the 76th code point on, so at most 74 move.
      for (std::size_t j = start; j < i; ++j)
        if ((static_cast<unsigned char>(valid_utf8[j]) & 0xC0) != 0x80) ++count;
    }
    // A blank early in the line would leave a stub of a line: cut the word instead.
    if (b == ' ' && count >= kCaptionChars / 2) last_blank = i;
    ++count;
  }
  return lines;
}

std::string name_list(const std::vector<std::string> &names) {
  std::string s;
  for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i)
    s += (i ? ", " : "") + names[i];
  // With 61 names, 60 are listed and " and 1 more" follows.
  if (names.size() > kListedNames)
    s += " and " + std::to_string(names.size() - kListedNames) + " more";
  return s;
}

// Why a sub-volume with voxels along every axis is not drawn, axis by axis:
// "too large to draw along x, y".
std::string undrawable_reasons(const std::array<AxisFrame, 3> &axes) {
  std::string s;
  // Grouped by reason, not by axis. Reversed axes match no entry here; caption calls this only
  // when there are none, so at least one reason is found.
  for (const auto &[kind, why] : {std::pair{SubExtent::too_large, "too large to draw"},
                                  std::pair{SubExtent::too_small, "too small to draw"},
                                  std::pair{SubExtent::unsized, "a size that is negative or not a number"}}) {
    std::string along;
    for (int a = 0; a < 3; ++a)
      if (axes[a].sub_extent == kind) along += std::string(along.empty() ? "" : ", ") + kAxisName[a];
    if (!along.empty()) s += (s.empty() ? "" : "; ") + std::string(why) + " along " + along;
  }
  return s;
}

}  // namespace

std::vector<std::string> caption(const SimConfig &c, const std::array<AxisFrame, 3> &axes,
                                 const std::vector<Probe> &probes,
                                 const std::vector<ViewLayout> &views) {
  std::vector<std::string> out;
  const AxisFrame &x = axes[X], &y = axes[Y], &z = axes[Z];
  // One number stands for three equal steps. A NaN step equals nothing, so all three are then
  // written out.
  const std::string size =
      c.xstep == c.ystep && c.xstep == c.zstep
          ? svg::label(c.xstep)
          : svg::label(c.xstep) + " × " + svg::label(c.ystep) + " × " + svg::label(c.zstep);
  out.push_back("Image volume: " + std::to_string(x.nvox) + " × " + std::to_string(y.nvox) + " × " +
                std::to_string(z.nvox) + " voxels of size " + size + ", " + svg::label(x.extent) +
                " × " + svg::label(y.extent) + " × " + svg::label(z.extent) +
                "; lengths in the configuration's length unit (mm with the default c0)");
  std::string flat;
  for (int a = 0; a < 3; ++a)
    if (axes[a].nominal) flat += std::string(flat.empty() ? "" : ", ") + kAxisName[a];
  if (!flat.empty())
    out.push_back(
        "No drawable extent along " + flat +
        ": the frame drawn dashed there is a nominal one, reaching the sources and detectors");
  std::string ranges;
  for (int a = 0; a < 3; ++a)
    ranges += std::string(ranges.empty() ? "" : ", ") + kAxisName[a] + " " +
              std::to_string(axes[a].first) + " to " + std::to_string(axes[a].last);
  // Both ends belong to the range, hence the + 1: 3 to 7 are 5 voxels. Widening before the
  // subtraction lets 0 to 2147483647 give 2147483648 where long is wider than int.
  const std::string counts = std::to_string(static_cast<long>(x.last) - x.first + 1) + " × " +
                             std::to_string(static_cast<long>(y.last) - y.first + 1) + " × " +
                             std::to_string(static_cast<long>(z.last) - z.first + 1) + " voxels";
  // frame_axes sets the same sub_empty on all three axes, so x answers for all. A reversed range
  // is looked for before the sizes, since it leaves no voxels whatever the other axes hold.
  if (!x.sub_empty)
    out.push_back("Sub-volume (shaded): voxels " + ranges + ": " + counts);
  else if (std::any_of(axes.begin(), axes.end(),
                       [](const AxisFrame &f) { return f.sub_extent == SubExtent::reversed; }))
    out.push_back("Sub-volume: empty (" + ranges + ")");
  else
    out.push_back("Sub-volume (not drawn: " + undrawable_reasons(axes) + "): voxels " + ranges +
                  ": " + counts);
  out.push_back(plural(c.nsrc, "source", "sources") + ", " +
                plural(c.ndet, "detector", "detectors") + ", " +
                plural(c.ntissue, "tissue type", "tissue types") + "; numbered in file order");
  out.push_back("Time gates: " + std::to_string(c.ngates) + " of width " +
                svg::label(c.gate_width) + " s from " + svg::label(c.start_time) + " s");
  // A tab or line end would not show, or break the line: shown as U+FFFD too.
  std::string seg = svg::sanitize(c.seg_file);
  for (std::size_t at; (at = seg.find_first_of("\t\n\r")) != std::string::npos;)
    seg.replace(at, 1, svg::kReplacement);
  // The 19 characters of the heading count toward the first line, which leaves 131 for the name.
  std::vector<std::string> seg_lines = wrap("Segmentation file: " + (seg.empty() ? "none" : seg));
  out.insert(out.end(), seg_lines.begin(), seg_lines.end());

  std::vector<std::string> outside, edge, unknown;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    if (probes[i].outside) outside.push_back(probes[i].name);
    bool at_edge = false, missing = false;
    // Each view's probes must be in the order of `probes`, as i indexes both. One view at the edge
    // or without the probe is enough to set the flag.
    for (const ViewLayout &vl : views) {
      at_edge |= vl.probes[i].shown == Shown::edge;
      missing |= vl.probes[i].shown == Shown::none;
    }
    // Not drawn wins over drawn at the edge, so a name is in one of these two lists at most; it
    // may also be in outside.
    if (missing)
      unknown.push_back(probes[i].name);
    else if (at_edge)
      edge.push_back(probes[i].name);
  }
  auto list_line = [&](const char *what, const std::vector<std::string> &names) {
    if (names.empty()) return;
    std::vector<std::string> lines = wrap(what + name_list(names));
    out.insert(out.end(), lines.begin(), lines.end());
  };
  list_line("Outside the image volume (orange): ", outside);
  list_line("Beyond the shown stretch, drawn hollow at its edge: ", edge);
  list_line("Not drawn where a coordinate is not a number: ", unknown);
  // Counted per view: a label dropped in two views adds 2.
  long left_out = 0;
  for (const ViewLayout &vl : views)
    for (const PlacedLabel &l : vl.labels) left_out += !l.placed;
  if (left_out > 0)
    out.push_back("Labels left out where a view is crowded: " + std::to_string(left_out));
  return out;
}

}  // namespace picture
