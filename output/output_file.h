// Output files by name, every step of their writing checked. A named
// regular file that could not be written completely is emptied and removed
// again, so that nothing is left behind that looks like a whole output: not
// under its name, not where a symbolic link of that name points, not under
// another hard link of the same file.
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "output/checked_stream.h"

// The output name that means standard output.
inline constexpr const char *STDOUT_NAME = "-";

class OutputFile : public CheckedStream {
 public:
  // Opens `name` for writing, creating or emptying the file; the name "-"
  // stands for `standard_output`, which is flushed at the end, not closed.
  // A named file's stream is given its buffer here, before the first write.
  explicit OutputFile(const char *name, FILE *standard_output = stdout);
  ~OutputFile();

  // Flushes standard output or closes the file. After a failure of any
  // step, reports "Can't write output file: <reason>" on standard error.
  // A named regular file is then emptied (what was written is dropped, not
  // flushed), closed, and removed: the name itself, or, when the name is a
  // symbolic link, the file it points to, so that the link is left dangling
  // and no stale file looks like an output. What was removed is said.
  // Result: 0 when everything was written, 1 otherwise.
  int finish();

 private:
  // After a failure: the partial content dropped from the open file.
  void empty_partial_file();
  void remove_partial_file();

  const char *name_;
  bool to_stdout_;
  bool regular_ = false;  // found at a failure: a regular file, emptied and removed
  dev_t device_ = 0;      // and which one, so that only that file is removed
  ino_t inode_ = 0;
};

// Whether a failed write of standard output has been reported by finish,
// so that the program's last check of standard output does not repeat it.
bool stdout_failure_reported();
