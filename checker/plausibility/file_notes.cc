#include "checker/plausibility/file_notes.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "checker/productions.h"
#include "checker/messages/validation_messages.h"

namespace {


// Plausibility thresholds, in the language's units (docs/lumencheck.md
// gives the reason of each).
constexpr double kWidestGate = 1e-6;       // s: one microsecond
constexpr double kNarrowestGate = 1e-13;   // s: a tenth of a picosecond
constexpr double kLatestGateEnd = 1e-6;    // s: no photon survives a microsecond in tissue
constexpr double kCoarsestVoxel = 10.0;    // mm
constexpr double kFinestVoxel = 0.01;      // mm: ten micrometres
constexpr double kNanosecond = 1e-9;

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string directory_of(const std::string &file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

void add(Collector &out, Code code, TextSpan at, std::string message, std::string hint) {
  out.add(code, at.begin, at.end, std::move(message), std::move(hint));
}

void plausible_times(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  if (c.gate_width > kWidestGate || c.gate_width < kNarrowestGate)
    add(out, Code::gate_width_unit, places.statement(production::gate_width),
        "`gate_width " + number(c.gate_width) + "` is " + number(c.gate_width / kNanosecond) +
            " ns per gate, far outside the nanosecond range of photon flight times",
        "`gate_width` is in s: 100 ps is written `1e-10`");
  const double end = c.start_time + c.ngates * c.gate_width;
  if (c.gate_width <= kWidestGate && end > kLatestGateEnd)
    add(out, Code::gated_time_unit, places.statement(production::ngates),
        "the gates end " + number(end) + " s (" + number(end / kNanosecond) +
            " ns) after the start: no photon lasts that long in tissue",
        "`start_time` and `gate_width` are in s; check `ngates` and both times");
}

void plausible_voxels(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  const double step = c.max_step;
  if (step > kCoarsestVoxel)
    add(out, Code::voxel_size_unit, places.statement(production::dx),
        "a voxel size of " + number(step) + " mm is coarser than any anatomy; it looks given in micrometres",
        "voxel sizes are in mm: 500 um is written `0.5`");
  else if (step < kFinestVoxel)
    add(out, Code::voxel_size_unit, places.statement(production::dx),
        "a voxel size of " + number(step) + " mm is finer than 10 micrometres; it looks given in cm or m",
        "voxel sizes are in mm: 0.1 cm is written `1`");
}

void plausible_tissues(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  for (int i = 1; i <= c.ntissue && i < MAXTISSUE; ++i)
    if (c.mua[i] > c.mus[i] && c.mus[i] > 0.0)
      add(out, Code::absorption_above_scattering, places.tissue(i),
          "tissue type " + std::to_string(i) + ": `mua " + number(c.mua[i]) + "` per mm is larger than `mus " +
              number(c.mus[i]) + "` per mm; tissues scatter far more than they absorb",
          "were `mus` and `mua` swapped?");
}

// A range the converter takes as it is, although it leaves the axis or
// runs backwards: the input file then names voxels that do not exist.
void plausible_ranges(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  const char *names[] = {"x", "y", "z"};
  const int32_t first[] = {c.x_first, c.y_first, c.z_first};
  const int32_t last[] = {c.x_last, c.y_last, c.z_last};
  const int32_t count[] = {c.nxvox, c.nyvox, c.nzvox};
  for (int axis = 0; axis < 3; ++axis) {
    const TextSpan at = places.statement(production::image_x + axis);
    if (at.begin < 0) continue;
    const std::string range = std::string("the ") + names[axis] + " range " + std::to_string(first[axis]) +
                              " to " + std::to_string(last[axis]);
    const std::string voxels = std::string("`n") + names[axis] + "vox " + std::to_string(count[axis]) + "`";
    if (first[axis] > last[axis])
      add(out, Code::image_range_beyond, at,
          range + " is reversed: its first voxel comes after its last",
          "give the first voxel, then the last, both counted from 0");
    else if (last[axis] >= count[axis])
      add(out, Code::image_range_beyond, at,
          range + " ends past the last voxel " + std::to_string(count[axis] - 1) + " of " + voxels,
          "voxels are counted from 0: " + voxels + " has voxels 0 to " + std::to_string(count[axis] - 1));
  }
}

struct IntegerStatement {
  int production;
  const char *keyword;
  int32_t value;
};

std::vector<IntegerStatement> integer_statements(const SimConfig &c) {
  return {{production::nphotons, "nphotons", c.nphotons}, {production::seed, "seed", c.seed}};
}

bool at_limit(int32_t value) { return value == INT32_MAX || value == INT32_MIN; }

// The statement's number: its text's last run of digits and signs.
std::string last_number(std::string_view statement) {
  auto numeric = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-'; };
  std::size_t end = statement.size();
  while (end > 0 && !numeric(statement[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && numeric(statement[begin - 1])) --begin;
  return std::string(statement.substr(begin, end - begin));
}

}  // namespace

bool may_be_saturated(const SimConfig &c, const StatementPlaces &places) {
  for (const IntegerStatement &s : integer_statements(c))
    if (at_limit(s.value) && places.statement(s.production).begin >= 0) return true;
  return false;
}

void note_saturated(const SimConfig &c, const StatementPlaces &places, const std::string &text, Collector &out) {
  for (const IntegerStatement &s : integer_statements(c)) {
    const TextSpan at = places.statement(s.production);
    if (!at_limit(s.value) || at.begin < 0 || at.end > static_cast<long long>(text.size())) continue;
    const std::string given = last_number(std::string_view(text).substr(
        static_cast<std::size_t>(at.begin), static_cast<std::size_t>(at.end - at.begin)));
    const double v = std::strtod(given.c_str(), nullptr);
    if (v <= INT32_MAX && v >= INT32_MIN) continue;
    add(out, Code::integer_saturated, at,
        "`" + given + "` is beyond the 32-bit range and is read as " + std::to_string(s.value),
        std::string("`") + s.keyword + "` holds from -2147483648 to 2147483647");
  }
}

void note_file(const SimConfig &c, const std::string &file_name, const StatementPlaces &places, Collector &out) {
  if (c.ntissue == 0)
    add(out, Code::no_tissue, {-1, -1}, "the file converts with no tissue type",
        "add a `tissue { mus .. mua .. g .. n .. }` block for each label of the segmentation");
  if (c.ndet == 0)
    add(out, Code::no_detector, {-1, -1}, "the file converts with no detector",
        "add a `detector { pos [x y z] rad r }` block");
  if (c.nphotons <= 0)
    add(out, Code::no_photons, places.statement(production::nphotons),
        "the file converts with " + std::to_string(c.nphotons) + " photons", "give `nphotons`, such as `nphotons 1000000`");
  plausible_times(c, places, out);
  plausible_voxels(c, places, out);
  plausible_tissues(c, places, out);
  plausible_ranges(c, places, out);
  if (c.seg_file[0] != '\0') {
    const std::string seg = c.seg_file;
    if (!exists(seg) && (seg[0] == '/' || !exists(directory_of(file_name) + seg)))
      add(out, Code::segmentation_not_found, places.statement(production::seg_file),
          "the segmentation file \"" + seg + "\" is neither beside the configuration file nor in the current directory",
          "the simulator may run elsewhere; if not, check the name");
  }
}
