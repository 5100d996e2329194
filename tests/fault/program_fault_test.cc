// The programs under faults of their surroundings: a configuration "file"
// that cannot be read (a directory), an output that hits the file-size
// limit, standard output whose reader has gone, that is full or closed,
// and standard error closed. Each must end with the right report and
// status, never with success, and leave no partial output behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fault/child_run.h"

namespace {

using child::Outcome;
using child::Start;
using child::Stdout;

Outcome launch(const std::string &dir, const std::vector<std::string> &args, Start how) {
  if (how.program == nullptr) how.program = LUMENPREP_PROGRAM;
  return child::run(dir, args, how);
}

class ProgramFault : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = child::folder_with_config("lumenprep_fault");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_;
};

// The text layer hands the read error of the directory to the scanner.
TEST_F(ProgramFault, UnreadableConfigurationIsAScannerFailure) {
  ASSERT_EQ(mkdir((dir_ + "/d.cfg").c_str(), 0755), 0);
  const Outcome r = launch(dir_, {"a.cfg", "d.cfg"}, {});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "input in flex scanner failed\n");
  // The file before it was converted and written.
  EXPECT_EQ(r.out.rfind("\t!Config set mirror BC flag\n1000\n", 0), 0u);
}

TEST_F(ProgramFault, OutputFileBeyondTheSizeLimitFails) {
  const Outcome r = launch(dir_, {"-o", "x.txt", "a.cfg"}, {.file_limit = 128});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Can't write output file: File too large\nRemoved the partial output file \"x.txt\"\n");
  EXPECT_NE(access((dir_ + "/x.txt").c_str(), F_OK), 0);
}

TEST_F(ProgramFault, StandardOutputWithoutReaderFails) {
  const Outcome r = launch(dir_, {"a.cfg"}, {.out = Stdout::kReaderGone});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Can't write output file: Broken pipe\n");
}

// What was printed on standard output (the usage, notices) is checked
// before the end; a reader that went away ends the run through SIGPIPE.
// lumenprep with a full standard output is among the cases (tests/cases/cli).
struct StdoutCase {
  const char *name;
  std::vector<std::string> args;
  Start how;
  int status;
  const char *err;
};

void PrintTo(const StdoutCase &c, std::ostream *os) { *os << c.name; }

class LostStandardOutput : public ProgramFault, public testing::WithParamInterface<StdoutCase> {};

TEST_P(LostStandardOutput, IsReportedOnceAndFails) {
  const StdoutCase &c = GetParam();
  const Outcome r = launch(dir_, c.args, c.how);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
}

constexpr const char *kFull = "Can't write standard output: No space left on device\n";

const StdoutCase kStdoutCases[] = {
    {"lumenprep_reader_gone", {"-h"}, {.out = Stdout::kReaderGone}, 1,
     "Can't write standard output: Broken pipe\n"},
    {"lumenprep_sigpipe", {"-h"}, {.out = Stdout::kReaderGone, .ignore_sigpipe = false}, 128 + SIGPIPE, ""},
    {"lumenview_usage", {"--help"}, {.program = LUMENVIEW_PROGRAM, .out = Stdout::kFull}, 1, kFull},
    {"lumenview_picture", {"a.cfg"}, {.program = LUMENVIEW_PROGRAM, .out = Stdout::kFull}, 1,
     "\t!Config set mirror BC flag\nCan't write output file: No space left on device\n"},
};

INSTANTIATE_TEST_SUITE_P(Programs, LostStandardOutput, testing::ValuesIn(kStdoutCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProgramFault, PictureBeyondTheSizeLimitIsRemoved) {
  const Outcome r = launch(dir_, {"-o", "x.svg", "a.cfg"}, {.program = LUMENVIEW_PROGRAM, .file_limit = 256});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\t!Config set mirror BC flag\nCan't write output file: File too large\n"
                   "Removed the partial output file \"x.svg\"\n");
  EXPECT_NE(access((dir_ + "/x.svg").c_str(), F_OK), 0);
}

#ifdef LUMENCHECK_PROGRAM
// lumencheck --fix writes the new text beside the file: a write that fails
// (here at a file-size limit below the new text) leaves the file byte for
// byte as it was, and nothing beside it.
TEST_F(ProgramFault, FixBeyondTheSizeLimitLeavesTheFileAsItWas) {
  const std::string original = std::string("nphoton 1000\n") + child::kTypicalConfig;
  std::ofstream(dir_ + "/fix.cfg") << original;
  const Outcome r = launch(dir_, {"--fix", "fix.cfg"}, {.program = LUMENCHECK_PROGRAM, .file_limit = 128});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "lumencheck: fix.cfg: cannot write the new file: File too large; nothing changed\n");
  EXPECT_EQ(child::slurp(dir_ + "/fix.cfg"), original);
  // The folder but for the run's own captures (.stdout, .stderr).
  std::vector<std::string> entries;
  for (const auto &e : std::filesystem::directory_iterator(dir_)) {
    const std::string name = e.path().filename();
    if (name[0] != '.' || name.starts_with(".fix")) entries.push_back(name);
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"a.cfg", "fix.cfg"}));
}
#endif

// With standard error closed, descriptor 2 is the first free one: the
// notices must still never reach the picture.
TEST_F(ProgramFault, PictureStaysApartWithStandardErrorClosed) {
  const Outcome r = launch(dir_, {"a.cfg"}, {.program = LUMENVIEW_PROGRAM, .stderr_closed = true});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("<?xml", 0), 0u) << r.out.substr(0, 80);
  EXPECT_EQ(r.out.find("!Config"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 7), "</svg>\n");
}

TEST_F(ProgramFault, PictureToAClosedStandardOutputFails) {
  const Outcome r = launch(dir_, {"a.cfg"}, {.program = LUMENVIEW_PROGRAM, .out = Stdout::kClosed});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\t!Config set mirror BC flag\nCan't write output file: Bad file descriptor\n");
}

}  // namespace
