/*
 * Turns one validation finding into what the checker tells the user: the wording with the record's
 * values, and the place in the configuration file to point at. describe_finding and finding_place
 * switch over the same checks but do not call each other, so a new check needs a case in both. The
 * wording comes from the record alone; the place comes from the statement places, with the record
 * consulted where several statements could be at fault. Neither adds a diagnostic: they return
 * values for the caller to report.
 */
#include "checker/messages/validation_messages.h"

#include <string>
#include <utility>

#include "checker/text/numbers.h"
#include "checker/text/trimmed.h"
#include "lang/grammar.h"

namespace {

// The record holds the frequency in Hz while the file gives it in MHz; dividing by this gets back
// the number as it was written.
constexpr double kHzPerMHz = 1e6;
// From here on a frequency is rather one given in Hz than in MHz.
constexpr double kHzLikeMHz = 1e5;

std::string vec(const Vec3 &r) {
  return "[" + given_number(r.x) + " " + given_number(r.y) + " " + given_number(r.z) + "]";
}

// The leading space lets callers append the result straight to a message. The index goes into the
// record's arrays unchecked, so it must be a tissue finding's.
std::string tissue_values(const SimConfig &c, int i) {
  return " (mus " + given_number(c.mus[i]) + ", mua " + given_number(c.mua[i]) + " per mm, g " +
         given_number(c.g[i]) + ", n " + given_number(c.n[i]) + ")";
}

// The statement of production p, or, when it was not given, of q.
TextSpan either(const StatementPlaces &places, int p, int q) {
  // A span that begins below 0 stands for a statement that was not given; the result is such a
  // span when neither production was.
  const TextSpan s = places.statement(p);
  return s.begin >= 0 ? s : places.statement(q);
}

}  // namespace

std::string volume_extent(const SimConfig &c) {
  return "[0, " + number(c.nxvox * c.xstep) + ") x [0, " + number(c.nyvox * c.ystep) + ") x [0, " +
         number(c.nzvox * c.zstep) + ") mm";
}

ProblemReport describe_finding(const Finding &f, const SimConfig &c) {
  const std::string message = trimmed(f.message);
  const int i = f.index;
  switch (f.check) {
    case Check::frequency_size: {
      // The checker's own words: the converter's message misspells them.
      const std::string message = "abnormally large frequency requested";
      const double mhz = c.freq / kHzPerMHz;
      // Two comparisons test the magnitude, so large negative values go the same way. `freq
      // 100000000` gives mhz 1e8, and the hint divides once more to suggest `100`. Smaller values
      // that the check still refuses get the other code, without the guess about Hz.
      if (mhz >= kHzLikeMHz || mhz <= -kHzLikeMHz)
        return {Code::frequency_in_hz,
                message + ": `freq " + number(mhz) + "` is " + number(mhz) + " MHz, which looks given in Hz",
                "`freq` is in MHz: " + number(mhz) + " Hz is written `" + number(mhz / kHzPerMHz) + "`"};
      return {Code::large_frequency, message + " (" + number(mhz) + " MHz, above 10 GHz)",
              "`freq` is in MHz: 100 MHz is written `100`"};
    }
    case Check::time_gates:
      return {Code::time_gates,
              message + ": `ngates` is " + std::to_string(c.ngates) + " and `gate_width` " + number(c.gate_width) +
                  " s",
              "give `ngates` of 1 or more and a positive `gate_width`, in s"};
    case Check::equal_voxel_sizes:
      return {Code::voxel_size_unequal,
              message + ": dx " + given_number(c.xstep) + ", dy " + given_number(c.ystep) + ", dz " +
                  given_number(c.zstep) + " mm",
              "give one voxel size, `dx`: the others take the largest given"};
    case Check::image_range_x:
    case Check::image_range_y:
    case Check::image_range_z: {
      // Needs the three image_range checks to stay consecutive and in x, y, z order: image_range_y
      // gives 1, which picks the second entry of each array below. A range 0 to 60 beside a count
      // of 60 fails because both ends count, which makes 61 indices.
      const int axis = static_cast<int>(f.check) - static_cast<int>(Check::image_range_x);
      const char *names[] = {"x", "y", "z"};
      const int32_t first[] = {c.x_first, c.y_first, c.z_first};
      const int32_t last[] = {c.x_last, c.y_last, c.z_last};
      const int32_t count[] = {c.nxvox, c.nyvox, c.nzvox};
      return {Code::image_range,
              message + ": the " + names[axis] + " range " + std::to_string(first[axis]) + " to " +
                  std::to_string(last[axis]) + " with `n" + names[axis] + "vox " + std::to_string(count[axis]) + "`",
              std::string("the range needs a first index of 0 or more and at most n") + names[axis] +
                  "vox indices, both ends counted"};
    }
    // Tissue types are numbered from 1, so the highest number allowed, and with it the count, is
    // one below MAXTISSUE.
    case Check::tissue_count:
      return {Code::too_many_tissues, message + ": " + std::to_string(c.ntissue) + " given, at most " +
                                          std::to_string(MAXTISSUE - 1),
              "merge tissue types with equal properties"};
    case Check::tissue_scattering_zero:
      return {Code::zero_scattering, "tissue type " + std::to_string(i) + ": " + message + tissue_values(c, i),
              "`mus` is per mm; most tissues scatter 1 to 100 per mm"};
    // Four checks share one code and one hint; the validation message and the listed values tell
    // which property was refused.
    case Check::tissue_scattering:
    case Check::tissue_absorption:
    case Check::tissue_anisotropy:
    case Check::tissue_index:
      return {Code::tissue_nonphysical, "tissue type " + std::to_string(i) + ": " + message + tissue_values(c, i),
              "`mus` and `mua` of 0 or more, `g` from -0.5 to 1, `n` above 0"};
    case Check::tissue_index_below_one:
      return {Code::low_refraction_index, "tissue type " + std::to_string(i) + ": " + message + tissue_values(c, i),
              "tissues have an index of about 1.33 to 1.5"};
    case Check::source_given:
      return {Code::no_source, message, "add `source { pos [x y z] dir [x y z] }`, in mm"};
    case Check::source_inside:
    case Check::detector_inside: {
      // The same index means a source or a detector depending on the check, so the array must be
      // chosen before it is used.
      const bool source = f.check == Check::source_inside;
      const Vec3 &r = source ? c.src_pos[i] : c.det_pos[i];
      return {Code::probe_outside,
              std::string(source ? "source " : "detector ") + std::to_string(i) + ": " + message + ": at " + vec(r) +
                  " mm, the volume spans " + volume_extent(c),
              "positions are in mm from the volume's corner, not voxel indices"};
    }
  }
  // Reached by a check that has no case above: its message is passed on without a hint.
  return {Code::syntax_error, message, ""};
}

namespace {

// Fills in the place and the words; the remaining fields stay empty or zero.
Related related(TextSpan at, std::string what) { return {at.begin, at.end, std::move(what), {}, 0, 0, 0}; }

bool given(TextSpan s) { return s.begin >= 0; }

// The voxel size that makes the three unequal: of three given, the one the
// other two agree against; else the first written that differs from the
// first written.  Its index (0 to 2) and that of the one it differs from.
void odd_voxel_size(const StatementPlaces &places, const SimConfig &c, int &odd, int &other) {
  const double step[] = {c.xstep, c.ystep, c.zstep};
  TextSpan at[3];
  // The first n entries of order are the axes whose size was written. Unwritten sizes are left out
  // because there is no statement to point at.
  int order[3], n = 0;
  for (int axis = 0; axis < 3; ++axis) {
    at[axis] = places.statement(grammar::kVoxelSizeOf[axis]);
    if (given(at[axis])) order[n++] = axis;
  }
  // Both stay -1 when fewer than two sizes were written or the written ones agree; the caller
  // tests for this.
  odd = other = -1;
  // A majority needs all three. With dx 1, dy 1, dz 2 the loop stops at axis 2, where a is 0 and b
  // is 1: dz is odd and dx is the other. Three different sizes have no majority and fall through
  // to the order written.
  if (n == 3) {
    for (int axis = 0; axis < 3; ++axis) {
      const int a = (axis + 1) % 3, b = (axis + 2) % 3;
      if (step[a] == step[b] && step[axis] != step[a]) {
        odd = axis;
        other = a;
        return;
      }
    }
  }
  // In the order written.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && at[order[j]].begin < at[order[j - 1]].begin; --j) std::swap(order[j], order[j - 1]);
  // After the sort order[0] is the size written first. If `dz 2` precedes `dx 1`, order is 2, 0,
  // so dx is the odd one and dz the one it differs from.
  for (int i = 1; i < n; ++i) {
    if (step[order[i]] != step[order[0]]) {
      odd = order[i];
      other = order[0];
      return;
    }
  }
}

}  // namespace

FindingPlace finding_place(const Finding &f, const StatementPlaces &places, const SimConfig &c) {
  const int i = f.index;
  constexpr TextSpan kNowhere = {-1, -1};
  switch (f.check) {
    case Check::frequency_size: return {places.statement(production::freq), {}};
    case Check::time_gates: {
      // The value at fault: a width not above 0 before a count below 1.
      const TextSpan width = places.statement(production::gate_width);
      const TextSpan count = places.statement(production::ngates);
      // The negated comparison also counts a NaN width as bad, which `<= 0.0` would not.
      const bool width_bad = !(c.gate_width > 0.0), count_bad = c.ngates <= 0;
      // The place stays nowhere when the bad value was not written. A bad width that was left out
      // does not hide a bad count that was given: the count is then the place.
      FindingPlace at{kNowhere, {}};
      if (width_bad && given(width)) at.value = width;
      else if (count_bad && given(count)) at.value = count;
      if (width_bad && count_bad && given(width) && given(count))
        at.related.push_back(related(count, "`ngates`, not above 0 either"));
      return at;
    }
    case Check::equal_voxel_sizes: {
      int odd = -1, other = -1;
      odd_voxel_size(places, c, odd, other);
      // No two written sizes disagree, so there is no pair to show. The place is then dy, else dz,
      // or the file as a whole if neither was written.
      if (odd < 0) return {either(places, grammar::kVoxelSizeOf[1], grammar::kVoxelSizeOf[2]), {}};
      const char *names[] = {"`dx`", "`dy`", "`dz`"};
      return {places.statement(grammar::kVoxelSizeOf[odd]),
              {related(places.statement(grammar::kVoxelSizeOf[other]),
                       std::string("the size it differs from, ") + names[other])}};
    }
    case Check::image_range_x:
    case Check::image_range_y:
    case Check::image_range_z: {
      const int axis = static_cast<int>(f.check) - static_cast<int>(Check::image_range_x);
      const TextSpan range = places.statement(grammar::kImageRangeOf[axis]);
      const TextSpan count = places.statement(grammar::kVoxelCountOf[axis]);
      // Without a range statement the voxel count is what remains to point at; if that is missing
      // too, its negative span puts the finding on the file.
      if (!given(range)) return {count, {}};
      FindingPlace at{range, {}};
      if (given(count)) at.related.push_back(related(count, "the voxel count of the axis"));
      return at;
    }
    // With MAXTISSUE - 1 types allowed, the type numbered MAXTISSUE is the first one too many.
    case Check::tissue_count: return {places.tissue(MAXTISSUE), {}};
    case Check::tissue_scattering_zero:
    case Check::tissue_scattering:
    case Check::tissue_absorption:
    case Check::tissue_anisotropy:
    case Check::tissue_index:
    case Check::tissue_index_below_one: {
      // Both scattering checks reach the final MUS, and so would a tissue check added to these
      // cases without a branch of its own.
      const int keyword = f.check == Check::tissue_absorption   ? MUA
                          : f.check == Check::tissue_anisotropy ? G
                          : f.check == Check::tissue_index || f.check == Check::tissue_index_below_one ? INDEX
                                                                                                      : MUS;
      const TextSpan property = places.tissue_property(i, keyword);
      const TextSpan brace = places.tissue(i);
      // A property left out of the block has no span, so the block's closing brace stands in for
      // it. Otherwise the brace goes along as a related place, which shows the block the property
      // belongs to.
      if (!given(property)) return {brace, {}};
      return {property, {related(brace, "the `}` of the tissue block, type " + std::to_string(i))}};
    }
    case Check::source_given: return {kNowhere, {}};
    case Check::source_inside:
    case Check::detector_inside: {
      const bool source = f.check == Check::source_inside;
      // Probes follow the tissue rule: the position if it was written, with the brace beside it,
      // else the brace alone.
      const TextSpan pos = source ? places.source_property(i, POS) : places.detector_property(i, POS);
      const TextSpan brace = source ? places.source(i) : places.detector(i);
      if (!given(pos)) return {brace, {}};
      return {pos, {related(brace, std::string("the `}` of the ") + (source ? "source" : "detector") + " block, " +
                                       std::to_string(i))}};
    }
  }
  return {kNowhere, {}};
}
