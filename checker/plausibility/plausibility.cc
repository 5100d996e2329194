/*
 * Compares a record's times, voxel size, tissue coefficients and image ranges with what is
 * physically likely, and adds a warning where a value suggests a wrong unit, a swap or a miscount.
 * note_implausible runs four independent groups that read the record and share nothing but the
 * collector. Warnings are placed at the statement concerned, or at the tissue block when the
 * property itself was not written.
 */
#include "checker/plausibility/plausibility.h"

#include <cstdint>
#include <string>

#include "checker/text/numbers.h"
#include "lang/grammar.h"

namespace {

// Plausibility thresholds, in the language's units (docs/lumencheck.md
// gives the reason of each).
constexpr double kWidestGate = 1e-6;       // s: one microsecond
constexpr double kNarrowestGate = 1e-13;   // s: a tenth of a picosecond
constexpr double kLatestGateEnd = 1e-6;    // s: no photon survives a microsecond in tissue
constexpr double kCoarsestVoxel = 10.0;    // mm
constexpr double kFinestVoxel = 0.01;      // mm: ten micrometres
constexpr double kNanosecond = 1e-9;

void add(Collector &out, Code code, TextSpan at, std::string message, std::string hint) {
  out.add(code, at.begin, at.end, std::move(message), std::move(hint));
}

// The two warnings exclude each other, so that one width in the wrong unit is not reported a
// second time through the end time it inflates.
void plausible_times(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  // A width not above 0 is validation's error, not a unit's.
  if (c.gate_width > kWidestGate || (c.gate_width > 0.0 && c.gate_width < kNarrowestGate))
    add(out, Code::gate_width_unit, places.statement(production::gate_width),
        "`gate_width " + number(c.gate_width) + "` is " + number(c.gate_width / kNanosecond) +
            " ns per gate, far outside the nanosecond range of photon flight times",
        "`gate_width` is in s: 100 ps is written `1e-10`");
  // Catches what the width alone does not show: 1000 gates of 1e-8 s from a start of 0 have an
  // acceptable width but end at 1e-5 s, reported as 10000 ns.
  const double end = c.start_time + c.ngates * c.gate_width;
  if (c.gate_width <= kWidestGate && end > kLatestGateEnd)
    add(out, Code::gated_time_unit, places.statement(production::ngates),
        "the gates end " + number(end) + " s (" + number(end / kNanosecond) +
            " ns) after the start: no photon lasts that long in tissue",
        "`start_time` and `gate_width` are in s; check `ngates` and both times");
}

void plausible_voxels(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  // One size is judged, and both warnings stand at `dx`. The limits themselves pass: 10 mm and
  // 0.01 mm give no warning, while 500, as from micrometres, does.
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
  // Types count from 1. The second bound keeps the index below MAXTISSUE even if the record counts
  // more types than that.
  for (int i = 1; i <= c.ntissue && i < MAXTISSUE; ++i) {
    // A type with `mus` 0 is passed over, since any absorption would exceed it and swapping would
    // not explain it. The negation also skips NaN values.
    if (!(c.mua[i] > c.mus[i] && c.mus[i] > 0.0)) continue;
    // At `mua`, with `mus` beside it.
    const TextSpan mua = places.tissue_property(i, MUA), mus = places.tissue_property(i, MUS);
    // The result identifies the stored warning and is negative when the collector did not keep it,
    // so it must be tested before kept_at.
    const long kept = out.add(Code::absorption_above_scattering, mua.begin >= 0 ? mua.begin : places.tissue(i).begin,
                              mua.begin >= 0 ? mua.end : places.tissue(i).end,
                              "tissue type " + std::to_string(i) + ": `mua " + number(c.mua[i]) +
                                  "` per mm is larger than `mus " + number(c.mus[i]) +
                                  "` per mm; tissues scatter far more than they absorb",
                              "were `mus` and `mua` swapped?");
    // The second place is added when both properties were written; with the warning at the block's
    // brace instead, `mus` is not pointed out.
    if (kept >= 0 && mus.begin >= 0 && mua.begin >= 0)
      out.kept_at(kept).related.push_back({mus.begin, mus.end, "the tissue's `mus`", {}, 0, 0, 0});
  }
}

// A range the converter takes as it is, although it leaves the axis or
// runs backwards: the input file then names voxels that do not exist.
void plausible_ranges(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  const char *names[] = {"x", "y", "z"};
  const int32_t first[] = {c.x_first, c.y_first, c.z_first};
  const int32_t last[] = {c.x_last, c.y_last, c.z_last};
  const int32_t count[] = {c.nxvox, c.nyvox, c.nzvox};
  for (int axis = 0; axis < 3; ++axis) {
    const TextSpan at = places.statement(grammar::kImageRangeOf[axis]);
    // A range that was not written is not judged, whatever the record holds for it.
    if (at.begin < 0) continue;
    const std::string range = std::string("the ") + names[axis] + " range " + std::to_string(first[axis]) +
                              " to " + std::to_string(last[axis]);
    const std::string voxels = std::string("`n") + names[axis] + "vox " + std::to_string(count[axis]) + "`";
    // Tested first, so a range that is both reversed and too long gets one warning, about the
    // order. For the other branch, indices start at 0: a last index of 60 with a count of 60 is
    // one past voxel 59.
    if (first[axis] > last[axis])
      add(out, Code::image_range_beyond, at,
          range + " is reversed: its first voxel comes after its last",
          "give the first voxel, then the last, both counted from 0");
    else if (last[axis] >= count[axis]) {
      // Of any count, also the least (a record read around errors holds any).
      const std::string final_voxel = std::to_string(static_cast<long long>(count[axis]) - 1);
      add(out, Code::image_range_beyond, at, range + " ends past the last voxel " + final_voxel + " of " + voxels,
          "voxels are counted from 0: " + voxels + " has voxels 0 to " + final_voxel);
    }
  }
}

}  // namespace

void note_implausible(const SimConfig &c, const StatementPlaces &places, Collector &out) {
  plausible_times(c, places, out);
  plausible_voxels(c, places, out);
  plausible_tissues(c, places, out);
  plausible_ranges(c, places, out);
}
