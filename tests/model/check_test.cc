/*
 * Runs check_config on small edits of one good record and compares what it reports: the return
 * value, the text on both output streams, or the findings handed to a policy. A test fills the
 * record, edits it, calls derive_config and only then check_config, because the checks read the
 * filled-in voxel sizes and range counts. The record reaches the code under test through the
 * global cur_config, and the policy through the global check_policy. The first half runs under
 * kConverterChecks, which prints and stops at an error. The second half swaps in policies that
 * collect findings in kept_findings, then puts kConverterChecks back.
 */
#include "model/check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/derive.h"
#include "model/registration.h"
#include "model/sim_config.h"
#include "tests/support/record.h"

namespace {

// NaN makes each ordered comparison false, so its cases show which way a check is written: a NaN
// frequency gets the warning and a NaN gate width the error, because neither passes as within its
// limit.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr auto typical = typical_record;

// add_tissue has no record argument and writes through cur_config, so the pointer must be set to c
// first. The new types follow those already in the record: the typical record has one, so a count
// of 125 gives 126 types.
void add_valid_tissues(SimConfig &c, int count) {
  cur_config = &c;
  for (int i = 0; i < count; ++i) add_tissue(1.0, 0.1, 0.0, 1.0);
}

// An error gives result 1, while warnings alone leave it 0. Messages are expected on standard
// output and the position line of an outside source or detector on standard error, so the two
// texts are compared separately and their order relative to each other is not tested.
struct CheckCase {
  const char *name;
  void (*edit)(SimConfig &);  // applied to the typical record before derivation
  int result;
  const char *out;
  const char *err;
};

// Each edit changes only what its case is about. In only_zstep_given the one size given, 0.5, is
// also used for x and y, so an axis of 10 voxels ends at 5.0 and the detector at 5.0 lies on the
// far face, which counts as outside, while the near face at 0 is inside. A range is judged by its
// length, not its place: 5 to 9 is accepted on an axis of 6, because it holds 5 voxels.
const CheckCase kCases[] = {
    {"typical_is_valid", [](SimConfig &) {}, 0, "", ""},
    // frequency_size: the warning, in MHz
    {"freq_at_limit", [](SimConfig &c) { c.freq = 10000.0; }, 0, "", ""},
    {"freq_above_limit", [](SimConfig &c) { c.freq = 10000.5; }, 0,
     "Warning: abnormally large frequency reqested (10000.500000 MHz)\n", ""},
    {"freq_below_limit", [](SimConfig &c) { c.freq = -10000.5; }, 0,
     "Warning: abnormally large frequency reqested (-10000.500000 MHz)\n", ""},
    {"freq_nan", [](SimConfig &c) { c.freq = kNaN; }, 0,
     "Warning: abnormally large frequency reqested (nan MHz)\n", ""},
    {"warning_before_error", [](SimConfig &c) { c.freq = 2e4; c.ngates = 0; }, 1,
     "Warning: abnormally large frequency reqested (20000.000000 MHz)\n"
     "Input error: Non-causal time steps not allowed\n", ""},
    // time_gates
    {"no_gating", [](SimConfig &c) { c.ngates = 0; c.gate_width = 0.0; }, 1,
     "Input error: Non-causal time steps not allowed\n", ""},
    {"negative_gates", [](SimConfig &c) { c.ngates = -1; }, 1,
     "Input error: Non-causal time steps not allowed\n", ""},
    {"gate_width_nan", [](SimConfig &c) { c.gate_width = kNaN; }, 1,
     "Input error: Non-causal time steps not allowed\n", ""},
    // equal_voxel_sizes, compared after the missing ones were filled in
    {"unequal_steps", [](SimConfig &c) { c.ystep = 2.0; }, 1,
     "Input error: xstep == ystep == zstep required in this version\n", ""},
    {"only_zstep_unequal", [](SimConfig &c) { c.ystep = 1.0; c.zstep = 2.0; }, 1,
     "Input error: xstep == ystep == zstep required in this version\n", ""},
    {"only_zstep_given", [](SimConfig &c) { c.xstep = -1.0; c.zstep = 0.5; }, 0,
     "Warning: Detector located outside of image volume\n", "\tr = [ 5.000000,5.000000,0.000000 ]\n"},
    // image_range_x, image_range_y, image_range_z
    {"x_half_range", [](SimConfig &c) { c.x_first = -1; c.x_last = 5; }, 1,
     "Input error: Illegal image size (X dimension)\n", ""},
    {"y_range_too_long", [](SimConfig &c) { c.y_first = 0; c.y_last = 10; }, 1,
     "Input error: Illegal image size (Y dimension)\n", ""},
    {"z_first_negative", [](SimConfig &c) { c.z_first = -2; c.z_last = 3; }, 1,
     "Input error: Illegal image size (Z dimension)\n", ""},
    {"range_of_five_in_six", [](SimConfig &c) { c.nxvox = 6; c.x_first = 5; c.x_last = 9; }, 0, "", ""},
    {"reversed_range", [](SimConfig &c) { c.nxvox = 6; c.x_first = 9; c.x_last = 5; }, 0, "", ""},
    {"range_past_largest_axis", [](SimConfig &c) {
       // The range 0 to 2147483647 holds 2147483648 voxels, but derive_config caps the count at
       // 2147483647, which equals nzvox. Comparing the capped count with the axis would let this
       // range pass, so the check has to notice the extra voxel in another way.
       c.nzvox = std::numeric_limits<int32_t>::max();
       c.z_first = 0;
       c.z_last = c.nzvox;  // one voxel more than the axis holds
     }, 1, "Input error: Illegal image size (Z dimension)\n", ""},
    {"no_voxels", [](SimConfig &c) { c.nxvox = c.nyvox = c.nzvox = 0; }, 0,
     "Warning: Source located outside of image volume\n"
     "Warning: Detector located outside of image volume\n",
     "\tr = [ 1.000000,2.000000,0.000000 ]\n\tr = [ 5.000000,5.000000,0.000000 ]\n"},
    // tissue_count comes before any tissue type is tested
    {"tissue_types_126", [](SimConfig &c) { add_valid_tissues(c, 125); }, 0, "", ""},
    {"tissue_types_127", [](SimConfig &c) { add_valid_tissues(c, 126); c.mus[1] = -1.0; }, 1,
     "Input error: Too many tissue types\n", ""},
    // the tissue_* checks of each tissue type
    {"zero_scattering", [](SimConfig &c) { c.mus[1] = 0.0; }, 0,
     "Warning: Zero scattering coefficient\n", ""},
    {"zero_scattering_then_error", [](SimConfig &c) { c.mus[1] = 0.0; c.g[1] = 2.0; }, 1,
     "Warning: Zero scattering coefficient\nInput error: Non-physical anisotropy coefficient\n", ""},
    {"negative_scattering", [](SimConfig &c) { c.mus[1] = -1.0; }, 1,
     "Input error: Non-physical scattering coefficient\n", ""},
    {"scattering_nan", [](SimConfig &c) { c.mus[1] = kNaN; }, 1,
     "Warning: Zero scattering coefficient\nInput error: Non-physical scattering coefficient\n", ""},
    {"negative_absorption", [](SimConfig &c) { c.mua[1] = -0.01; }, 1,
     "Input error: Non-physical absorption coefficient\n", ""},
    {"absorption_nan", [](SimConfig &c) { c.mua[1] = kNaN; }, 1,
     "Input error: Non-physical absorption coefficient\n", ""},
    {"anisotropy_lowest", [](SimConfig &c) { c.g[1] = -0.5; }, 0, "", ""},
    {"anisotropy_highest", [](SimConfig &c) { c.g[1] = 1.0; }, 0, "", ""},
    {"anisotropy_too_low", [](SimConfig &c) { c.g[1] = -0.6; }, 1,
     "Input error: Non-physical anisotropy coefficient\n", ""},
    {"anisotropy_nan", [](SimConfig &c) { c.g[1] = kNaN; }, 1,
     "Input error: Non-physical anisotropy coefficient\n", ""},
    {"index_zero", [](SimConfig &c) { c.n[1] = 0.0; }, 1,
     "Input error: Non-physical index of refraction\n", ""},
    {"index_nan", [](SimConfig &c) { c.n[1] = kNaN; }, 1,
     "Input error: Non-physical index of refraction\n", ""},
    {"index_below_one", [](SimConfig &c) { c.n[1] = 0.9; }, 0,
     "Warning: Index of refraction < 1, I hope you know what you're doing!\n\n", ""},
    {"second_tissue_fails", [](SimConfig &) { add_tissue(0.0, -1.0, 0.0, 1.0); }, 1,
     "Warning: Zero scattering coefficient\nInput error: Non-physical absorption coefficient\n", ""},
    // source_given, source_inside, detector_inside
    {"no_source", [](SimConfig &c) { c.nsrc = 0; }, 1, "Input error: No Source Specified\n", ""},
    {"source_at_far_face", [](SimConfig &c) { c.src_pos[0].x = 10.0; }, 0,
     "Warning: Source located outside of image volume\n", "\tr = [ 10.000000,2.000000,0.000000 ]\n"},
    {"source_at_near_face", [](SimConfig &c) { c.src_pos[0].x = 0.0; }, 0, "", ""},
    {"source_position_nan", [](SimConfig &c) { c.src_pos[0].x = kNaN; }, 0,
     "Warning: Source located outside of image volume\n", "\tr = [ nan,2.000000,0.000000 ]\n"},
    {"each_outside_warns_once", [](SimConfig &c) {
       // A nullptr result means the source was registered; it then follows the typical record's
       // own source, which lies inside and adds no line. The expected text therefore has one
       // warning for x = -1, one for z = 11 and one for the detector at y = -0.5.
       ASSERT_EQ(add_source({-1, 0, 0}, {1, 0, 0}, 0.0, 0.0), nullptr);
       ASSERT_EQ(add_source({0, 0, 11}, {1, 0, 0}, 0.0, 0.0), nullptr);
       c.det_pos[0].y = -0.5;
     }, 0,
     "Warning: Source located outside of image volume\n"
     "Warning: Source located outside of image volume\n"
     "Warning: Detector located outside of image volume\n",
     "\tr = [ -1.000000,0.000000,0.000000 ]\n\tr = [ 0.000000,0.000000,11.000000 ]\n"
     "\tr = [ 5.000000,-0.500000,0.000000 ]\n"},
};

// The whole text is compared, so a check that ran after the first error, or a warning printed in
// another order, would make a case fail.
TEST(CheckConfig, ReportsInOrderAndStopsAtTheFirstError) {
  static SimConfig config;
  for (const CheckCase &c : kCases) {
    SCOPED_TRACE(c.name);
    typical(config);
    c.edit(config);
    // The edits give values as they are read, such as a frequency in MHz or a size of -1 for one
    // not given. Without this step the size and range checks would see those raw values.
    derive_config();
    SimConfig before;
    // Copying bytes takes the padding along, which a plain assignment need not do, and the memcmp
    // below depends on it. Comparing bytes also works for the NaN cases, where a NaN field would
    // not equal itself.
    std::memcpy(&before, &config, sizeof before);

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int result = check_config();
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(std::memcmp(&before, &config, sizeof config), 0) << "check_config changed the record";
  }
}

}  // namespace

namespace {

// A policy that goes on after every finding and keeps them.
std::vector<Finding> kept_findings;
// Returning true tells check_config to go on, even after an error, so one run can collect the
// findings of several checks.
bool keep_finding(const Finding &f) {
  kept_findings.push_back(f);
  return true;
}
// check_policy holds the address of a policy, so the object has to live as long as it is
// installed; at namespace scope it does.
const CheckPolicy kKeepAll = {keep_finding};

// Going on does not hide an error: the result is still 1. Errors and warnings arrive in the same
// sequence, in the order in which the checks run.
TEST(CheckConfig, APolicyThatGoesOnGetsEveryFindingNamedWithItsIndex) {
  static SimConfig config;
  typical(config);
  config.ngates = 0;
  config.ystep = 2.0;
  // Four of the five tissue findings possible here come from this one type: scattering 0 and index
  // 0.5 are warnings, absorption -1 and anisotropy 2 are errors. All carry index 2, as the typical
  // record already holds type 1.
  add_tissue(0.0, -1.0, 2.0, 0.5);  // tissue type 2
  config.src_pos[0].x = 99.0;
  derive_config();
  // The list is shared by the tests of this half, so findings of an earlier run have to be dropped
  // before the next one.
  kept_findings.clear();
  check_policy = &kKeepAll;
  const int result = check_config();
  // Put back before the assertions, since a failing ASSERT leaves the test at once and would
  // otherwise keep this policy installed for the tests that follow.
  check_policy = &kConverterChecks;

  struct Expected {
    Check check;
    // Tissue types count from 1 and sources and detectors from 0, matching their slots in the
    // record's tables; -1 marks a finding about the record as a whole.
    int index;
    bool error;
  };
  const Expected expected[] = {
      {Check::time_gates, -1, true},
      {Check::equal_voxel_sizes, -1, true},
      {Check::tissue_scattering_zero, 2, false},
      {Check::tissue_absorption, 2, true},
      {Check::tissue_anisotropy, 2, true},
      {Check::tissue_index_below_one, 2, false},
      {Check::source_inside, 0, false},
  };
  EXPECT_EQ(result, 1);
  // The sizes must agree before the loop, which would otherwise read past the end of a shorter
  // list.
  ASSERT_EQ(kept_findings.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kept_findings[i].check, expected[i].check);
    EXPECT_EQ(kept_findings[i].index, expected[i].index);
    EXPECT_EQ(kept_findings[i].error, expected[i].error);
  }
}

// Under the converter's policy the x range alone would end validation. Here three range errors, a
// tissue error and the missing source are all passed on the way to the detector check.
TEST(CheckConfig, APolicyThatGoesOnAfterAnErrorRunsTheChecksAfterIt) {
  static SimConfig config;
  typical(config);
  // The value -1 marks an end not given, so this range has only one end and is refused, although
  // the 7 voxels counted from -1 to 5 would not be too many.
  config.x_first = -1;
  config.x_last = 5;
  config.y_last = 10;
  config.z_first = -2;
  add_tissue(-1.0, 0.1, 0.0, 1.0);  // tissue type 2
  // With no source there is no position to test, so source_given is reported and source_inside is
  // not.
  config.nsrc = 0;
  config.det_pos[0].z = -1.0;
  derive_config();
  kept_findings.clear();
  check_policy = &kKeepAll;
  const int result = check_config();
  check_policy = &kConverterChecks;

  const Check expected[] = {Check::image_range_x,     Check::image_range_y, Check::image_range_z,
                            Check::tissue_scattering, Check::source_given,  Check::detector_inside};
  EXPECT_EQ(result, 1);
  ASSERT_EQ(kept_findings.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(kept_findings[i].check, expected[i]) << i;
}

// A policy that ends validation at the first finding, a warning too.
bool keep_first(const Finding &f) {
  kept_findings.push_back(f);
  return false;
}
// Stopping is the policy's decision and not tied to errors: a false return ends the run after a
// warning as well.
const CheckPolicy kFirstOnly = {keep_first};

// The result tells only whether an error was reported before the run ended. In the frequency case
// ngates is 0, which would be an error, yet the result is 0 because that check is never reached.
TEST(CheckConfig, APolicyThatStopsAtAWarningHearsNothingAfterIt) {
  struct Case {
    const char *name;
    void (*edit)(SimConfig &);  // a warning, then another finding
    Check first;
    int index;
  };
  // The cases stop at different places: between two checks of the record, between two checks of
  // one tissue type, between the sources and the detectors, and between one detector and the next.
  const Case cases[] = {
      {"frequency", [](SimConfig &c) { c.freq = 2e10; c.ngates = 0; }, Check::frequency_size, -1},
      {"zero_scattering", [](SimConfig &c) { c.mus[1] = 0.0; c.g[1] = 2.0; }, Check::tissue_scattering_zero, 1},
      {"source_outside", [](SimConfig &c) { c.src_pos[0].x = 99.0; c.det_pos[0].y = -1.0; }, Check::source_inside, 0},
      {"detector_outside", [](SimConfig &c) {
         // The detector already in the record has index 0 and the one added next has index 1. Both
         // lie outside, so a single finding with index 0 shows that the loop over detectors ended
         // too.
         c.det_pos[0].y = -1.0;
         ASSERT_EQ(add_detector({0, 0, 99}, {0, 0, 0}, 1.0, 1.0), nullptr);
       }, Check::detector_inside, 0},
  };
  static SimConfig config;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    typical(config);
    c.edit(config);
    derive_config();
    kept_findings.clear();
    check_policy = &kFirstOnly;
    const int result = check_config();
    check_policy = &kConverterChecks;
    EXPECT_EQ(result, 0) << "only a warning was reported";
    ASSERT_EQ(kept_findings.size(), 1u);
    EXPECT_EQ(kept_findings[0].check, c.first);
    EXPECT_EQ(kept_findings[0].index, c.index);
  }
}

TEST(CheckConfig, TooManyTissueTypesIsOneFindingWithNoTypeTested) {
  static SimConfig config;
  typical(config);
  // The typical record's one type makes this 128 types, while the tables hold 126. Testing type
  // 127 would read the slot after mus, which is slot 0 of the next table and holds the sentinel
  // -999, and so give a second finding. The policy goes on after errors, so the single finding
  // shows that the types were skipped, not that the run stopped.
  add_valid_tissues(config, MAXTISSUE);
  derive_config();
  kept_findings.clear();
  check_policy = &kKeepAll;
  check_config();
  check_policy = &kConverterChecks;
  ASSERT_EQ(kept_findings.size(), 1u);
  EXPECT_EQ(kept_findings[0].check, Check::tissue_count);
}

}  // namespace
