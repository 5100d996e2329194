// Checking one configuration file: read exactly as the converter reads it
// (the same text layer, scanner, grammar, statement effects, registration,
// derivation and validation), with the checker's policies installed, so
// that every problem becomes a located diagnostic and the reading goes on.
#pragma once

#include <functional>
#include <string>

#include "checker/diagnostics/collector.h"
#include "checker/diagnostics/source_text.h"
#include "lang/reporting.h"
#include "model/sim_config.h"

struct CheckedFile {
  CheckedFile(std::string file_name, const ReportOptions &options)
      : name(std::move(file_name)), diagnostics(options) {}
  std::string name;  // as the messages say it
  // What is opened, when not `name` (standard input, named `<stdin>`).
  std::string path;
  const std::string &opened() const { return path.empty() ? name : path; }
  SourceText text;
  Collector diagnostics;
  // The file's text as the scanner reads it, when it is held in memory:
  // read from here, not from the file system.
  const std::string *text_as_read = nullptr;
  bool unreadable = false;  // could not be opened or read
  // Read, derived and validated with no error: the record holds what the
  // converter writes.
  bool converts = false;
};

// Called after each reduction besides the checker's own bookkeeping, for
// programs that follow the statements.
using ReductionObserver = std::function<void(int production, TextSpan span)>;

// Reads file.name into `record`, from its defaults, collecting every
// problem in file.diagnostics.  A record read by the call before and left
// unchanged since is only given back what that reading wrote (reset_config),
// far cheaper than clearing it: a run of files keeps one record.  The
// scanner's start state and line count carry over from the file read
// before, as in the converter: a quote left open at the end of one file is
// still open in the next.
void check_file(CheckedFile &file, SimConfig &record, const ReductionObserver &observer = {});

// Called when the scanner meets a fatal error (no memory, a read failure)
// while `file` is read, after its diagnostic was collected.  A handler that
// returns gives the reading back to check_file, which ends it there (the
// file is unreadable); until one is set, the scanner ends the process with
// status 2 itself.
void set_fatal_handler(void (*handler)(const CheckedFile &file));
