// lumencheck's checking of files named on its command line: each read as
// the converter reads it, its diagnostics printed in the chosen form as
// soon as it is read, and its effective record written as soon as it is
// complete.
#pragma once

#include <cstdio>
#include <string>

#include "checker/diagnostics/collector.h"
#include "checker/effective/effective_run.h"
#include "checker/forms/render.h"
#include "lang/exit_status.h"
#include "model/sim_config.h"

namespace lumen {

enum class CheckForm { text, json };

// lumencheck's statuses.
inline constexpr int kCheckClean = EXIT_OK;            // no file has an error
inline constexpr int kCheckErrors = EXIT_FAILED;       // some file has one
inline constexpr int kCheckUnreadable = EXIT_INTERNAL;  // a file not read, a bad option, an internal failure

class FileChecker {
 public:
  // Diagnostics go to `out` in `form` (text in `style`); with `effective`
  // the record of each file that converts goes to standard output, one
  // document, or for `several_files` an array of them.
  FileChecker(const ReportOptions &report, CheckForm form, const TextStyle &style, bool effective,
              bool several_files, std::FILE *out);
  ~FileChecker();
  FileChecker(const FileChecker &) = delete;
  FileChecker &operator=(const FileChecker &) = delete;

  // Checks the file `name` and prints its diagnostics.  Result: the file's
  // status (kCheckClean, kCheckErrors, kCheckUnreadable).  A fatal error
  // of the scanner, or memory running out, prints what was found with its
  // diagnostic and ends the process with kCheckUnreadable.
  int check(const char *name);
  // The same for a file opened at `path` and named `name` in the messages
  // (standard input: /dev/stdin, named <stdin>).
  int check(const std::string &name, const std::string &path);
  // A file that could not be read before the reading began (a directory
  // that cannot be listed): its diagnostic, `why`.  Result: kCheckUnreadable.
  int unreadable(const std::string &name, const std::string &why);
  // After the last file: the end of the effective records.
  void finish() { effective_run_.finish(); }
  // Why writing the effective records failed (errno), or 0.
  int effective_write_error() const { return effective_run_.write_error(); }

 private:
  void render(const CheckedFile &file) const;
  [[noreturn]] void end_now(CheckedFile &file);
  [[noreturn]] static void end_at_fatal(const CheckedFile &file);
  [[noreturn]] static void out_of_memory();

  const ReportOptions &report_;
  CheckForm form_;
  TextStyle style_;
  bool effective_;
  std::FILE *out_;
  SimConfig &record_;
  EffectiveRun effective_run_;
};

}  // namespace lumen
