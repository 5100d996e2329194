/*
 * Checks, byte for byte, the text the writer makes of a simulation record, and what it reports
 * when it cannot write. The WriteInputFile tests fill the example record, complete it with
 * derive_config and, where a case needs it, edit fields only afterwards, so that the edits reach
 * the writer as set. The expected texts are joined from shared pieces which together make the
 * example's whole file, so a case swaps just the piece it changes. The OutputFile test works one
 * level lower and drives the stream's owner itself through failure and finish.
 */
#include "output/input_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/derive.h"
#include "model/registration.h"
#include "output/output_file.h"
#include "tests/support/decimal_comma.h"
#include "tests/support/record.h"

namespace {

constexpr auto example = typical_record;

// The lengths of the first two lines matter, since cases cut them off by position: substr(5) drops
// "1000\n", and substr(8) drops "17\n" as well. A value of another length here needs other offsets
// there.
const std::string kHead =
    "1000\n"
    "17\n"
    "100000000.000000\n"
    "0.000000e+00 1.000000e-10 5\n";
const std::string kSegFile = "head.bin\n";
const std::string kAxes =
    "1.000000 10 1 10\n"
    "1.000000 10 1 10\n"
    "1.000000 10 1 10\n";
const std::string kTissues = "1\n10.000000 0.900000 0.010000 1.370000\n";
const std::string kSources = "1 0.000000 0.000000 0.000000 1.000000\n1.000000 2.000000 0.000000\n";
const std::string kDetectors = "1 1.000000\n5.000000 5.000000 0.000000\n";
const std::string kExample = kHead + kSegFile + kAxes + kTissues + kSources + kDetectors;

// The process id keeps test processes running at the same time from writing to each other's files.
std::string temp_path(const std::string &leaf) {
  return ::testing::TempDir() + "lumenprep_output_" + std::to_string(getpid()) + "_" + leaf;
}

// Binary mode compares line ends as written. A file that cannot be opened gives an empty string,
// just as an empty file does, so callers assert the writer's result first.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What printf makes of the format and the values.
template <typename... Values>
std::string printed(const char *format, Values... values) {
  // 1e300 under %f has 301 digits before the point, hence the generous room; snprintf would
  // silently cut off a longer text.
  char text[2048];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

TEST(WriteInputFile, WritesTheRecordLineByLine) {
  // Index ranges are held from zero and written from one, so y 2 to 5 becomes "3 6", and
  // 2147483647 must become 2147483648, which a 32-bit addition could not give. Without detectors
  // the radius in the first slot still stands on the count line, as in "0 -1.000000".
  const struct {
    const char *name;
    void (*edit)(SimConfig &);  // applied to the completed example record
    std::string text;
  } cases[] = {
      {"example", [](SimConfig &) {}, kExample},
      {"no_tissue", [](SimConfig &c) { c.ntissue = 0; },
       kHead + kSegFile + kAxes + "0\n" + kSources + kDetectors},
      {"no_seg_file", [](SimConfig &c) { c.seg_file[0] = '\0'; },
       kHead + "\n" + kAxes + kTissues + kSources + kDetectors},
      {"no_detector", [](SimConfig &c) { c.ndet = 0; c.det_radius[0] = -1.0; },
       kHead + kSegFile + kAxes + kTissues + kSources + "0 -1.000000\n"},
      {"ranges_one_based", [](SimConfig &c) { c.y_first = 2; c.y_last = 5; },
       kHead + kSegFile + "1.000000 10 1 10\n1.000000 10 3 6\n1.000000 10 1 10\n" + kTissues + kSources +
           kDetectors},
      {"largest_index_stays_exact", [](SimConfig &c) { c.z_first = 2147483647; c.z_last = 0; },
       kHead + kSegFile + "1.000000 10 1 10\n1.000000 10 1 10\n1.000000 10 2147483648 1\n" + kTissues + kSources +
           kDetectors},
      {"negative_seed", [](SimConfig &c) { c.seed = -5; },
       "1000\n-5\n" + kHead.substr(8) + kSegFile + kAxes + kTissues + kSources + kDetectors},
      // Values that printf writes itself, among those the writer formats.
      {"huge_infinite_and_nan_values",
       [](SimConfig &c) { c.mus[1] = 1e300, c.g[1] = HUGE_VAL, c.mua[1] = -1e-7, c.n[1] = NAN; },
       kHead + kSegFile + kAxes + "1\n" + printed("%f %f %f %f\n", 1e300, HUGE_VAL, -1e-7, NAN) + kSources +
           kDetectors},
      {"times_that_printf_writes_itself", [](SimConfig &c) { c.start_time = -1e-300, c.gate_width = 1e35; },
       "1000\n17\n100000000.000000\n" + printed("%e %e 5\n", -1e-300, 1e35) + kSegFile + kAxes + kTissues +
           kSources + kDetectors},
      {"extreme_counts", [](SimConfig &c) { c.nphotons = INT32_MIN, c.ndet = 0, c.det_radius[0] = -0.0; },
       "-2147483648\n" + kHead.substr(5) + kSegFile + kAxes + kTissues + kSources + "0 -0.000000\n"},
  };
  const std::string path = temp_path("record.txt");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig config;
    example(config);
    derive_config();
    c.edit(config);
    // Without this, a writer that left the file untouched could be measured against the text of
    // the case before.
    std::remove(path.c_str());
    ASSERT_EQ(write_input_file(config, path.c_str()), 0);
    EXPECT_EQ(slurp(path), c.text);
  }
  std::remove(path.c_str());
}

// Validation refuses such a record; written anyway, it never reads past the tables.
TEST(WriteInputFile, CountsBeyondTheTablesWriteOnlyTheLinesTheyHold) {
  SimConfig config;
  example(config);
  derive_config();
  config.ntissue = MAXTISSUE + 5;
  config.nsrc = config.ndet = MAXDET + 1;
  const std::string path = temp_path("beyond.txt");
  ASSERT_EQ(write_input_file(config, path.c_str()), 0);
  std::istringstream text(slurp(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // Indexes of the three count lines. Eight lines come first: four of the head, the file name and
  // three axes. Tissue slot 0 is not written, so at most MAXTISSUE - 1 tissue lines follow their
  // count; sources and detectors take up to MAXDET lines each. The counts themselves are written
  // as set, even where fewer lines follow.
  const std::size_t tissues = 8, sources = tissues + 1 + (MAXTISSUE - 1), detectors = sources + 1 + MAXDET;
  ASSERT_EQ(lines.size(), detectors + 1 + MAXDET);
  EXPECT_EQ(lines[tissues], std::to_string(MAXTISSUE + 5));
  EXPECT_EQ(lines[sources].substr(0, 4), std::to_string(MAXDET + 1) + " ");
  EXPECT_EQ(lines[detectors].substr(0, 4), std::to_string(MAXDET + 1) + " ");
  std::remove(path.c_str());
}

// Where the locale's decimal point is ",", every double is printf's in that
// locale, as the simulator's own reader expects there.
TEST(WriteInputFile, InALocaleWithADecimalCommaWritesPrintfsText) {
  DecimalComma locale;
  locale.set();
  // A skip or fatal failure raised inside set() returns only from set(), so the test has to leave
  // by itself.
  if (IsSkipped() || HasFatalFailure()) return;
  SimConfig config;
  example(config);
  derive_config();
  const std::string path = temp_path("comma.txt");
  ASSERT_EQ(write_input_file(config, path.c_str()), 0);
  std::string want = kExample;
  // This also changes the dot in the file name, which the writer copies unchanged, so the next
  // statement puts that one back.
  for (char &ch : want) if (ch == '.') ch = ',';
  want.replace(want.find("head,bin"), 8, "head.bin");
  EXPECT_EQ(slurp(path), want);
  std::remove(path.c_str());
}

TEST(WriteInputFile, OpeningEmptiesTheFile) {
  const std::string path = temp_path("reused.txt");
  // The temporary stream closes at the end of the statement, so all 5000 bytes are in the file
  // before the writer opens it. The example is far shorter, and any x left over would show at its
  // end.
  std::ofstream(path) << std::string(5000, 'x');
  SimConfig config;
  example(config);
  derive_config();
  ASSERT_EQ(write_input_file(config, path.c_str()), 0);
  EXPECT_EQ(slurp(path), kExample);
  std::remove(path.c_str());
}

TEST(WriteInputFile, HyphenAloneIsStandardOutput) {
  SimConfig config;
  example(config);
  derive_config();
  ::testing::internal::CaptureStdout();
  // Two calls show that the first leaves standard output open. The results are compared after the
  // capture ends, or a failure message would land in the captured text.
  int first = write_input_file(config, "-");
  int second = write_input_file(config, "-");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), kExample + kExample);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

TEST(WriteInputFile, ReportsAFileThatCannotBeWritten) {
  const struct {
    const char *name;
    std::string path;
    const char *report;
  } cases[] = {
      {"not_creatable", "/nonexistent-lumenprep-dir/out.txt",
       "Can't write output file: No such file or directory\n"},
      {"directory", "/", "Can't write output file: Is a directory\n"},
      // Opening succeeds; the data fail at the flush of the close.
      {"device_full", "/dev/full", "Can't write output file: No space left on device\n"},
  };
  SimConfig config;
  example(config);
  derive_config();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    int result = write_input_file(config, c.path.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report);
    EXPECT_EQ(result, 1);
  }
}

// Exit status 3 marks a failed setup, so that it cannot pass for the expected 1. Since _exit does
// not flush stdio buffers, the writer has to flush and notice the full device itself.
TEST(WriteInputFile, ReportsStandardOutputThatCannotBeWritten) {
  SimConfig config;
  example(config);
  derive_config();
  // In a child, whose standard output is the full device.
  EXPECT_EXIT(
      {
        int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(3);
        _exit(write_input_file(config, "-"));
      },
      ::testing::ExitedWithCode(1), "^Can't write output file: No space left on device\n$");
}

}  // namespace

namespace {

// The partial file is gone already (another process removed it): the
// failed removal is said, not hidden, and the run still fails.
TEST(OutputFileFinish, SaysSoWhenThePartialFileCannotBeRemoved) {
  const std::string path = temp_path("removed_meanwhile.txt");
  OutputFile file(path.c_str());
  ASSERT_NE(file.stream(), nullptr);
  // POSIX lets an open file lose its name; the stream stays usable, but the later removal by path
  // finds nothing.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  // Set right before write_failed, as other library calls may change errno. The report must still
  // give this first reason although the failed removal sets another.
  errno = ENOSPC;
  file.write_failed();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(file.finish(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Can't write output file: No space left on device\n"
            "Can't remove the partial output file \"" + path + "\": No such file or directory\n");
}

}  // namespace
