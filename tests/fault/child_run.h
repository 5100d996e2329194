// Running a whole program in a child process with chosen surroundings:
// its standard output a file, a pipe without reader, /dev/full or closed,
// standard error closed, a file-size limit, one variable of the
// environment. Shared by the fault tests of the programs.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace child {

// A typical configuration file, with one flag notice.
extern const char kTypicalConfig[];

enum class Stdout { kFile, kReaderGone, kClosed, kFull };

struct Outcome {
  int status = -1;  // 128 + the signal when one ended the run
  std::string out, err;
};

// How a program is started: its standard streams and limits.
struct Start {
  const char *program = nullptr;
  Stdout out = Stdout::kFile;
  bool stderr_closed = false;
  rlim_t file_limit = 0;          // 0: none
  bool ignore_sigpipe = true;     // with kReaderGone: writes fail with EPIPE
  const char *variable = nullptr; // NAME=VALUE added to the environment
};

std::string slurp(const std::string &path);

// A folder of its own for a test, /tmp/<prefix>XXXXXX, holding
// kTypicalConfig as a.cfg. Result: its path, empty when it could not be made.
std::string folder_with_config(const char *prefix);

// Runs the program in `dir` with the arguments; standard output (when a
// file) and standard error are read back.
Outcome run(const std::string &dir, const std::vector<std::string> &args, const Start &how);

}  // namespace child
