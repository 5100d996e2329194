// A failed write of an output file, a file-size limit or a full disk, in
// the middle of the output: each program reports it, fails, and leaves no
// partial output behind the name, whether it names the file or a symbolic
// link to it (the link is then left dangling, the file removed).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fault/child_run.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char *name;
  const char *program;
  const char *output;  // the output name given: "out" is the file itself, "link" a link to "out"
  child::Start how;
  const char *notices;  // what the program prints on standard error before the failure
  const char *reason;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

constexpr const char *kNotice = "\t!Config set mirror BC flag\n";
constexpr const char *kLimit = "File too large";
constexpr const char *kFull = "No space left on device";
constexpr rlim_t kFileLimit = 256;  // bytes: below each output, above the messages
const char kDiskFull[] = "LUMENPREP_DISK_FULL_AFTER=100";

const Case kCases[] = {
    {"lumenprep_limit", LUMENPREP_ALLOC_FAULTS, "out", {.file_limit = kFileLimit}, "", kLimit},
    {"lumenprep_limit_link", LUMENPREP_ALLOC_FAULTS, "link", {.file_limit = kFileLimit}, "", kLimit},
    {"lumenprep_full", LUMENPREP_ALLOC_FAULTS, "out", {.variable = kDiskFull}, "", kFull},
    {"lumenprep_full_link", LUMENPREP_ALLOC_FAULTS, "link", {.variable = kDiskFull}, "", kFull},
    {"lumenview_limit", LUMENVIEW_ALLOC_FAULTS, "out", {.file_limit = kFileLimit}, kNotice, kLimit},
    {"lumenview_limit_link", LUMENVIEW_ALLOC_FAULTS, "link", {.file_limit = kFileLimit}, kNotice, kLimit},
    {"lumenview_full", LUMENVIEW_ALLOC_FAULTS, "out", {.variable = kDiskFull}, kNotice, kFull},
    {"lumenview_full_link", LUMENVIEW_ALLOC_FAULTS, "link", {.variable = kDiskFull}, kNotice, kFull},
};

class PartialOutput : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = child::folder_with_config("lumenprep_partial");
    ASSERT_FALSE(dir_.empty());
    // An earlier output, which must not survive as if it were this run's.
    std::ofstream(dir_ / "out") << "an output of an earlier run\n";
    fs::create_symlink("out", dir_ / "link");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(PartialOutput, IsRemovedAndSaid) {
  const Case &c = GetParam();
  child::Start how = c.how;
  how.program = c.program;
  const child::Outcome r = child::run(dir_, {"-o", c.output, "a.cfg"}, how);
  EXPECT_EQ(r.status, 1);
  const std::string removed = std::string(c.output) == "out"
                                  ? "\"out\""
                                  : "\"" + (dir_ / "out").string() + "\", which the link \"link\" pointed to";
  EXPECT_EQ(r.err, std::string(c.notices) + "Can't write output file: " + c.reason +
                       "\nRemoved the partial output file " + removed + "\n");
  EXPECT_FALSE(fs::exists(dir_ / "out"));  // through the link neither: it dangles
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
}

INSTANTIATE_TEST_SUITE_P(Programs, PartialOutput, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
