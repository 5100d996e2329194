#include "tests/fault/child_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace child {

const char kTypicalConfig[] =
    "nphotons 1000 seed 17 seg_file \"head.bin\" freq 100\n"
    "start_time 0 gate_width 1e-10 ngates 5 dx 1 nxvox 10 nyvox 10 nzvox 10\n"
    "tissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n"
    "source { pos [1 2 0] dir [0 0 2] }\n"
    "detector { pos [5 5 0] rad 1 }\n"
    "detector { pos [8 1 0] rad 0.5 }\n"
    "set_flag mirror 1\n";

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string folder_with_config(const char *prefix) {
  std::string name = std::string("/tmp/") + prefix + "XXXXXX";
  if (mkdtemp(name.data()) == nullptr) return {};
  std::ofstream(name + "/a.cfg") << kTypicalConfig;
  return name;
}

Outcome run(const std::string &dir, const std::vector<std::string> &args, const Start &how) {
  const std::string out = dir + "/.stdout", err = dir + "/.stderr";
  int gone[2];
  if (how.out == Stdout::kReaderGone) {
    if (pipe(gone) != 0) return {};
    // No process may hold the read end, or an early write could succeed.
    close(gone[0]);
  }
  // A build with coverage counters writes them as the child ends; under a
  // file-size limit they would be cut short and spoil the counters every
  // later run merges into, so that child writes its own beneath DIR.
  std::string counters = "GCOV_PREFIX=" + dir + "/.counters";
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
    if (how.variable != nullptr) putenv(const_cast<char *>(how.variable));
    // The program itself must turn the limit into a write error: the
    // signal's default action would end it, leaving a partial file.
    std::signal(SIGXFSZ, SIG_DFL);
    if (how.file_limit != 0) {
      putenv(counters.data());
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

}  // namespace child
