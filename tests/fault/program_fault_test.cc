// The program under faults of its surroundings: a configuration "file"
// that cannot be read (a directory), an output that hits the file-size
// limit, and standard output whose reader has gone. Each must end with
// the right report and status, never with success.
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
    "detector { pos [5 5 0] rad 1 }\n";

enum class Stdout { kFile, kReaderGone };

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

// Runs the program in `dir` with the arguments; `file_limit` 0 means none.
Outcome run(const std::string &dir, const std::vector<std::string> &args, Stdout where, rlim_t file_limit = 0) {
  const std::string out = dir + "/.stdout", err = dir + "/.stderr";
  int gone[2];
  if (where == Stdout::kReaderGone) {
    if (pipe(gone) != 0) return {};
    // No process may hold the read end, or an early write could succeed.
    close(gone[0]);
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(e, STDERR_FILENO);
    if (where == Stdout::kReaderGone) {
      dup2(gone[1], STDOUT_FILENO);
      std::signal(SIGPIPE, SIG_IGN);  // a write then fails with EPIPE
    } else {
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    }
    if (file_limit != 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit r{file_limit, file_limit};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    std::vector<char *> argv{const_cast<char *>("lumenprep")};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(LUMENPREP_PROGRAM, argv.data());
    _exit(127);
  }
  if (where == Stdout::kReaderGone) close(gone[1]);
  Outcome r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = where == Stdout::kFile ? slurp(out) : "";
  r.err = slurp(err);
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
  const Outcome r = run(dir_, {"a.cfg", "d.cfg"}, Stdout::kFile);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "input in flex scanner failed\n");
  // The file before it was converted and written.
  EXPECT_EQ(r.out.substr(0, 5), "1000\n");
}

TEST_F(ProgramFault, OutputFileBeyondTheSizeLimitFails) {
  const Outcome r = run(dir_, {"-o", "x.txt", "a.cfg"}, Stdout::kFile, 128);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Can't write output file: File too large\nRemoved the partial output file \"x.txt\"\n");
  EXPECT_NE(access((dir_ + "/x.txt").c_str(), F_OK), 0);
}

TEST_F(ProgramFault, StandardOutputWithoutReaderFails) {
  const Outcome r = run(dir_, {"a.cfg"}, Stdout::kReaderGone);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Can't write output file: Broken pipe\n");
}

}  // namespace
