// Write failures of the simulator input file that a full disk does not
// show: a file-size limit reached in the middle of the writes or only at
// the final flush, on a named file and on standard output. Each must be
// reported and give the result 1, never success, and a named file that
// holds part of the record must not be left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/sim_config.h"
#include "output/input_file.h"
#include "tests/support/record.h"

namespace {

constexpr rlim_t kFileLimit = 100;  // bytes: below even the smallest record

SimConfig small_record() {
  static SimConfig c;
  fresh_record(c);
  c.nsrc = 1;
  return c;
}

// Tens of kilobytes: the writes outgrow the stream's buffer, so a write
// itself fails before the close.
SimConfig large_record() {
  SimConfig c = small_record();
  c.ntissue = MAXTISSUE - 1;
  c.nsrc = MAXDET;
  c.ndet = MAXDET;
  return c;
}

rlimit saved_limit;

void limit_file_size() {
  std::signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of ending the process
  if (getrlimit(RLIMIT_FSIZE, &saved_limit) != 0) _exit(3);
  rlimit r{kFileLimit, saved_limit.rlim_max};
  if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(3);
}

// Ends the child with the limit lifted, so that what runs at exit (a
// coverage build's counters) is written whole.
[[noreturn]] void end_child(int status) {
  if (setrlimit(RLIMIT_FSIZE, &saved_limit) != 0) _exit(3);
  std::exit(status);
}

struct Case {
  const char *name;
  SimConfig (*record)();
  bool to_stdout;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// A scratch file of this process, so that runs side by side (two build
// folders, a sanitizer build) never write each other's file.
std::string scratch_path(const std::string &name) {
  return testing::TempDir() + "lumenprep_fault_" + std::to_string(getpid()) + "_" + name + ".txt";
}

class FileSizeLimit : public testing::TestWithParam<Case> {};

TEST_P(FileSizeLimit, IsReportedAndFails) {
  const Case &c = GetParam();
  const std::string path = scratch_path(c.name);
  const SimConfig record = c.record();
  EXPECT_EXIT(
      {
        limit_file_size();
        if (c.to_stdout) {
          int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(3);
        }
        end_child(write_input_file(record, c.to_stdout ? "-" : path.c_str()));
      },
      testing::ExitedWithCode(1),
      c.to_stdout ? "^Can't write output file: File too large\n$"
                  // the limit applies to the captured report too: its end is cut off
                  : "^Can't write output file: File too large\nRemoved the partial output file \"");
  // A named file is removed; standard output (here a regular file too) stays.
  EXPECT_EQ(access(path.c_str(), F_OK) == 0, c.to_stdout) << path;
  unlink(path.c_str());
}

const Case kCases[] = {
    {"file_at_close", small_record, false},
    {"file_mid_write", large_record, false},
    {"stdout_at_flush", small_record, true},
    {"stdout_mid_write", large_record, true},
};

INSTANTIATE_TEST_SUITE_P(Output, FileSizeLimit, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Tissue lines whose doubles printf writes itself between texts the writer
// puts together: the seg file name's length moves the byte at which the
// first write fails through every part of such a line, and each is reported.
TEST(FileSizeLimitInLinesPrintfWrites, IsReportedWhereverTheWriteFails) {
  SimConfig record = large_record();
  for (int i = 1; i < MAXTISSUE; ++i) record.mus[i] = record.mua[i] = 1e20;  // beyond the writer's own formatting
  const std::string path = scratch_path("printf_lines");
  for (size_t length = 0; length < 100; ++length) {  // more than a tissue line
    std::memset(record.seg_file, 'a', length);
    record.seg_file[length] = '\0';
    EXPECT_EXIT(
        {
          limit_file_size();
          end_child(write_input_file(record, path.c_str()));
        },
        testing::ExitedWithCode(1), "^Can't write output file: File too large\n")
        << "seg file name of " << length << " bytes";
    EXPECT_NE(access(path.c_str(), F_OK), 0) << path;
    unlink(path.c_str());
    if (HasFailure()) break;
  }
}

}  // namespace
