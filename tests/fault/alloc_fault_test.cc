// Memory exhausted at every allocation of a typical run of each program:
// one child per allocation, the N-th one failing, from the first on (none
// may come before main installs the handler). Each run must end with
// status 0 and the full output, or with status 2 and "out of dynamic
// memory in <where>" as its last line, never through a signal; output
// finished before the failure stays, and no half-written file is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/fault/child_run.h"

namespace fs = std::filesystem;

namespace {

using child::Outcome;
using child::slurp;

Outcome launch(const fs::path &dir, const char *program, const std::vector<std::string> &args,
            const std::string &variable) {
  return child::run(dir, args, {.program = program, .variable = variable.c_str()});
}

struct Program {
  const char *name;
  const char *path;
  std::vector<std::string> args;
  // Whether what the failed run left in `dir` is sound, given the output
  // files of the full run.
  bool (*left_soundly)(const fs::path &dir, const fs::path &full);
  const char *reached;  // a place that some failure must be reported in
};

void PrintTo(const Program &p, std::ostream *os) { *os << p.name; }

bool same_file(const fs::path &a, const fs::path &b) { return slurp(a) == slurp(b); }

// The first input file is complete once the second one has been begun.
// (The long names do not fit in a short string's own storage.)
bool inputs_sound(const fs::path &dir, const fs::path &full) {
  return !fs::exists(dir / "second_of_two_runs.inp") || same_file(dir / "first_of_two_runs.inp", full / "first_of_two_runs.inp");
}

// The picture is all there or not there.
bool picture_sound(const fs::path &dir, const fs::path &full) {
  return !fs::exists(dir / "pic.svg") || same_file(dir / "pic.svg", full / "pic.svg");
}

bool nothing_written(const fs::path &, const fs::path &) { return true; }

class AllocationFailure : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lumenprep_allocXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    fs::create_directory(root_ / "full");
    fs::create_directory(root_ / "run");
    std::ofstream(root_ / "full" / "a.cfg") << child::kTypicalConfig;
    std::ofstream(root_ / "run" / "a.cfg") << child::kTypicalConfig;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_P(AllocationFailure, AtEveryAllocationEndsWithStatusTwoAndKeepsEarlierOutput) {
  const Program &p = GetParam();
  const Outcome full = launch(root_ / "full", p.path, p.args, "LUMENPREP_COUNT_ALLOCATIONS=1");
  ASSERT_EQ(full.status, 0) << full.err;
  std::smatch count;
  ASSERT_TRUE(std::regex_search(full.err, count, std::regex("allocations: ([0-9]+)\n$"))) << full.err;
  const long allocations = std::stol(count[1]);

  // On standard error; lumencheck reports the scanner's as the file's
  // diagnostic, the last line of standard output.
  const std::regex reported("(^|\n|: )out of dynamic memory in ([A-Za-z_]+\\(\\))( \\[scanner-failure\\])?\n$");
  std::set<std::string> places;
  for (long n = 1; n <= allocations; ++n) {
    const fs::path dir = root_ / "run";
    for (const char *name : {"first_of_two_runs.inp", "second_of_two_runs.inp", "pic.svg"}) fs::remove(dir / name);
    const Outcome r = launch(dir, p.path, p.args, "LUMENPREP_FAIL_ALLOCATION=" + std::to_string(n));
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
    if (r.status == 0) {
      // A failure the program can do without: everything as in the full run.
      EXPECT_EQ(r.out, full.out);
      EXPECT_TRUE(p.left_soundly(dir, root_ / "full"));
      continue;
    }
    ASSERT_EQ(r.status, 2) << r.err;
    std::smatch said;
    EXPECT_TRUE(std::regex_search(r.err, said, reported) || std::regex_search(r.out, said, reported))
        << r.err << r.out;
    EXPECT_TRUE(p.left_soundly(dir, root_ / "full"));
    if (!said.empty()) places.insert(said[2]);
  }
  EXPECT_EQ(places.count(p.reached), 1u) << allocations << " allocations";
}

const Program kPrograms[] = {
    {"lumenprep", LUMENPREP_ALLOC_FAULTS, {"-o", "first_of_two_runs.inp", "a.cfg", "-o", "second_of_two_runs.inp", "a.cfg"}, inputs_sound,
     "yy_create_buffer()"},
    {"lumenview", LUMENVIEW_ALLOC_FAULTS, {"-o", "pic.svg", "a.cfg"}, picture_sound, "geometry_picture()"},
#ifdef LUMENCHECK_ALLOC_FAULTS
    // Its first allocation once came before main, in a table's constructor,
    // where no handler could catch it: the process aborted.
    {"lumencheck", LUMENCHECK_ALLOC_FAULTS, {"a.cfg", "a.cfg"}, nothing_written, "main()"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, AllocationFailure, testing::ValuesIn(kPrograms),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
