#include "checker/messages/validation_messages.h"

#include <string>

#include "checker/text/numbers.h"
#include "checker/text/trimmed.h"
#include "lang/grammar.h"

namespace {

constexpr double kHzPerMHz = 1e6;
// From here on a frequency is rather one given in Hz than in MHz.
constexpr double kHzLikeMHz = 1e5;

std::string vec(const Vec3 &r) {
  return "[" + given_number(r.x) + " " + given_number(r.y) + " " + given_number(r.z) + "]";
}

std::string tissue_values(const SimConfig &c, int i) {
  return " (mus " + given_number(c.mus[i]) + ", mua " + given_number(c.mua[i]) + " per mm, g " +
         given_number(c.g[i]) + ", n " + given_number(c.n[i]) + ")";
}

// The statement of production p, or, when it was not given, of q.
TextSpan either(const StatementPlaces &places, int p, int q) {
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
    case Check::tissue_count:
      return {Code::too_many_tissues, message + ": " + std::to_string(c.ntissue) + " given, at most " +
                                          std::to_string(MAXTISSUE - 1),
              "merge tissue types with equal properties"};
    case Check::tissue_scattering_zero:
      return {Code::zero_scattering, "tissue type " + std::to_string(i) + ": " + message + tissue_values(c, i),
              "`mus` is per mm; most tissues scatter 1 to 100 per mm"};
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
      const bool source = f.check == Check::source_inside;
      const Vec3 &r = source ? c.src_pos[i] : c.det_pos[i];
      return {Code::probe_outside,
              std::string(source ? "source " : "detector ") + std::to_string(i) + ": " + message + ": at " + vec(r) +
                  " mm, the volume spans " + volume_extent(c),
              "positions are in mm from the volume's corner, not voxel indices"};
    }
  }
  return {Code::syntax_error, message, ""};
}

TextSpan finding_place(const Finding &f, const StatementPlaces &places) {
  const int i = f.index;
  switch (f.check) {
    case Check::frequency_size: return places.statement(production::freq);
    case Check::time_gates: return either(places, production::ngates, production::gate_width);
    case Check::equal_voxel_sizes: return either(places, grammar::kVoxelSizeOf[1], grammar::kVoxelSizeOf[2]);
    case Check::image_range_x:
    case Check::image_range_y:
    case Check::image_range_z: {
      const int axis = static_cast<int>(f.check) - static_cast<int>(Check::image_range_x);
      return either(places, grammar::kImageRangeOf[axis], grammar::kVoxelCountOf[axis]);
    }
    case Check::tissue_count: return places.tissue(MAXTISSUE);
    case Check::tissue_scattering_zero:
    case Check::tissue_scattering:
    case Check::tissue_absorption:
    case Check::tissue_anisotropy:
    case Check::tissue_index:
    case Check::tissue_index_below_one: return places.tissue(i);
    case Check::source_given: return {-1, -1};
    case Check::source_inside: return places.source(i);
    case Check::detector_inside: return places.detector(i);
  }
  return {-1, -1};
}
