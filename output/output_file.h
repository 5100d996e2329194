// Output files by name, every step of their writing checked. A named
// regular file that could not be written completely is removed again, so
// that nothing is left behind that looks like a whole output.
#pragma once

#include <cstdio>

// The output name that means standard output.
inline constexpr const char *STDOUT_NAME = "-";

class OutputFile {
 public:
  // Opens `name` for writing, creating or emptying the file; the name "-"
  // stands for `standard_output`, which is flushed at the end, not closed.
  explicit OutputFile(const char *name, FILE *standard_output = stdout);
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;
  ~OutputFile();

  // The stream to write to; nullptr when the file could not be opened.
  FILE *stream() const { return out_; }

  // Notes that a write to the stream failed; errno tells why. The first
  // failure's reason is the one reported.
  void write_failed();
  bool failed() const { return error_ != 0; }

  // Flushes standard output or closes the file. After a failure of any
  // step, reports "Can't write output file: <reason>" on standard error,
  // removes a regular file that may hold part of the output and says so.
  // Result: 0 when everything was written, 1 otherwise.
  int finish();

 private:
  void fail(int error);

  const char *name_;
  FILE *out_ = nullptr;
  bool to_stdout_;
  bool regular_ = false;  // a regular file: removed when incomplete
  int error_ = 0;
};

// Whether a failed write of standard output has been reported by finish,
// so that the program's last check of standard output does not repeat it.
bool stdout_failure_reported();
