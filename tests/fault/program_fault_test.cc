// The programs under faults of their surroundings: a configuration "file"
// that cannot be read (a directory), an output that hits the file-size
// limit, standard output whose reader has gone, that is full or closed,
// and standard error closed. Each must end with the right report and
// status, never with success, and leave no partial output behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kConfig[] =
    "nphotons 1000 seed 17 seg_file \"head.bin\" freq 100\n"
    "start_time 0 gate_width 1e-10 ngates 5 dx 1 nxvox 10 nyvox 10 nzvox 10\n"
    "tissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n"
    "source { pos [1 2 0] dir [0 0 2] }\n"
    "detector { pos [5 5 0] rad 1 }\n"
    "set_flag mirror 1\n";

enum class Stdout { kFile, kReaderGone, kClosed, kFull };

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How a program is started: its standard streams and limits.
struct Start {
  const char *program = LUMENPREP_PROGRAM;
  Stdout out = Stdout::kFile;
  bool stderr_closed = false;
  rlim_t file_limit = 0;  // 0: none
  bool ignore_sigpipe = true;  // with kReaderGone: writes fail with EPIPE
};

// Runs the program in `dir` with the arguments.
Outcome run(const std::string &dir, const std::vector<std::string> &args, const Start &how) {
  const std::string out = dir + "/.stdout", err = dir + "/.stderr";
  int gone[2];
  if (how.out == Stdout::kReaderGone) {
    if (pipe(gone) != 0) return {};
    // No process may hold the read end, or an early write could succeed.
    close(gone[0]);
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    switch (how.out) {
      case Stdout::kReaderGone:
        dup2(gone[1], STDOUT_FILENO);
        std::signal(SIGPIPE, how.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        break;
      case Stdout::kClosed: close(STDOUT_FILENO); break;
      case Stdout::kFull: dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); break;
      case Stdout::kFile: dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO); break;
    }
    // Last: a descriptor opened after a close would take its number.
    if (how.stderr_closed)
      close(STDERR_FILENO);
    else
      dup2(e, STDERR_FILENO);
    if (how.file_limit != 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit r{how.file_limit, how.file_limit};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    std::vector<char *> argv{const_cast<char *>(how.program)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(how.program, argv.data());
    _exit(127);
  }
  if (how.out == Stdout::kReaderGone) close(gone[1]);
  Outcome r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = how.out == Stdout::kFile ? slurp(out) : "";
  r.err = how.stderr_closed ? "" : slurp(err);
  return r;
}

class ProgramFault : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lumenprep_faultXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    std::ofstream(dir_ + "/a.cfg") << kConfig;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_;
};

// The text layer hands the read error of the directory to the scanner.
TEST_F(ProgramFault, UnreadableConfigurationIsAScannerFailure) {
  ASSERT_EQ(mkdir((dir_ + "/d.cfg").c_str(), 0755), 0);
  const Outcome r = run(dir_, {"a.cfg", "d.cfg"}, {});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "input in flex scanner failed\n");
  // The file before it was converted and written.
  EXPECT_EQ(r.out.rfind("\t!Config set mirror BC flag\n1000\n", 0), 0u);
}

TEST_F(ProgramFault, OutputFileBeyondTheSizeLimitFails) {
  const Outcome r = run(dir_, {"-o", "x.txt", "a.cfg"}, {.file_limit = 128});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Can't write output file: File too large\nRemoved the partial output file \"x.txt\"\n");
  EXPECT_NE(access((dir_ + "/x.txt").c_str(), F_OK), 0);
}

TEST_F(ProgramFault, StandardOutputWithoutReaderFails) {
  const Outcome r = run(dir_, {"a.cfg"}, {.out = Stdout::kReaderGone});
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
  const Outcome r = run(dir_, c.args, c.how);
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
  const Outcome r = run(dir_, {"-o", "x.svg", "a.cfg"}, {.program = LUMENVIEW_PROGRAM, .file_limit = 256});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\t!Config set mirror BC flag\nCan't write output file: File too large\n"
                   "Removed the partial output file \"x.svg\"\n");
  EXPECT_NE(access((dir_ + "/x.svg").c_str(), F_OK), 0);
}

// With standard error closed, descriptor 2 is the first free one: the
// notices must still never reach the picture.
TEST_F(ProgramFault, PictureStaysApartWithStandardErrorClosed) {
  const Outcome r = run(dir_, {"a.cfg"}, {.program = LUMENVIEW_PROGRAM, .stderr_closed = true});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("<?xml", 0), 0u) << r.out.substr(0, 80);
  EXPECT_EQ(r.out.find("!Config"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 7), "</svg>\n");
}

TEST_F(ProgramFault, PictureToAClosedStandardOutputFails) {
  const Outcome r = run(dir_, {"a.cfg"}, {.program = LUMENVIEW_PROGRAM, .out = Stdout::kClosed});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\t!Config set mirror BC flag\nCan't write output file: Bad file descriptor\n");
}

}  // namespace
