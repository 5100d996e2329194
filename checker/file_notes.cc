/*
 * Looks through the record of a converted file for values that are legal but improbable, and adds
 * a diagnostic for each to the collector. note_file() runs the checks in a fixed order, taking the
 * position of each diagnostic from the statement places. The record is only read, and its max_step
 * must already be derived. Only the segmentation check looks outside the record, at the file
 * system.
 */
#include "checker/file_notes.h"

#include <sys/stat.h>

#include <string>

#include "checker/productions.h"
#include "checker/validation_messages.h"

namespace {


// Plausibility thresholds, in the language's units (docs/lumencheck.md
// gives the reason of each).
constexpr double kWidestGate = 1e-6;       // s: one microsecond
constexpr double kNarrowestGate = 1e-13;   // s: a tenth of a picosecond
constexpr double kLatestGateEnd = 1e-6;    // s: no photon survives a microsecond in tissue
constexpr double kCoarsestVoxel = 10.0;    // mm
constexpr double kFinestVoxel = 0.01;      // mm: ten micrometres
constexpr double kNanosecond = 1e-9;

// Any failure of stat counts as absence, an unreadable directory on the path included; a directory
// of that name counts as present.
bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The slash is kept so that a name can be appended directly: "runs/a.cfg" gives "runs/", and
// "a.cfg" gives an empty string.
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
  // With a start of 0, 50 gates of 1e-10 s end at 5e-9 s and pass; 20000 of them end at 2e-6 s, or
  // 2000 ns, and are reported.
  const double end = c.start_time + c.ngates * c.gate_width;
  // A gate already reported as too wide would nearly always end too late as well, so the width
  // test avoids a second warning for the same mistake.
  if (c.gate_width <= kWidestGate && end > kLatestGateEnd)
    add(out, Code::gated_time_unit, places.statement(production::ngates),
        "the gates end " + number(end) + " s (" + number(end / kNanosecond) +
            " ns) after the start: no photon lasts that long in tissue",
        "`start_time` and `gate_width` are in s; check `ngates` and both times");
}

void plausible_voxels(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  // This is the largest of the three sizes, so the fine limit is reported only when every axis is
  // below it: 0.001, 0.001 and 1 mm pass.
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
  // Tissue types count from 1, and the second bound keeps the index inside the tables when ntissue
  // reaches MAXTISSUE.
  for (int i = 1; i <= c.ntissue && i < MAXTISSUE; ++i)
    if (c.mua[i] > c.mus[i] && c.mus[i] > 0.0)
      add(out, Code::absorption_above_scattering, places.tissue(i),
          "tissue type " + std::to_string(i) + ": `mua " + number(c.mua[i]) + "` per mm is larger than `mus " +
              number(c.mus[i]) + "` per mm; tissues scatter far more than they absorb",
          "were `mus` and `mua` swapped?");
}

}  // namespace

void note_file(const SimConfig &c, const std::string &file_name, const StatementPlaces &places, Collector &out) {
  // An absent block has no statement to point at; the negative offsets make the diagnostic apply
  // to the file as a whole.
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
  if (c.seg_file[0] != '\0') {
    const std::string seg = c.seg_file;
    // A relative name is tried as it stands, then beside the configuration file: "head.bin" named
    // in "runs/a.cfg" is also sought as "runs/head.bin". An absolute name is tried once.
    if (!exists(seg) && (seg[0] == '/' || !exists(directory_of(file_name) + seg)))
      add(out, Code::segmentation_not_found, places.statement(production::seg_file),
          "the segmentation file \"" + seg + "\" is neither beside the configuration file nor in the current directory",
          "the simulator may run elsewhere; if not, check the name");
  }
}
