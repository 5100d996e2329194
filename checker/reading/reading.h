// Checking one configuration file: read exactly as the converter reads it
// (the same text layer, scanner, grammar, statement effects, registration,
// derivation and validation), with the checker's policies installed, so
// that every problem becomes a located diagnostic and the reading goes on.
// The text is read once, as it comes, and held no longer than the window of
// reading/scanned_text.h: where the diagnostics and records stand is noted
// while it passes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "checker/diagnostics/collector.h"
#include "checker/diagnostics/source_text.h"
#include "lang/grammar.h"
#include "lang/keywords.h"
#include "lang/reporting.h"
#include "model/sim_config.h"

struct CheckedFile {
  CheckedFile(std::string file_name, const ReportOptions &options)
      : name(std::move(file_name)), diagnostics(options) {}
  std::string name;  // as the messages say it
  // What is opened, when not `name` (standard input, named `<stdin>`).
  std::string path;
  const std::string &opened() const { return path.empty() ? name : path; }
  // Where the diagnostics stand, and the lines they are shown on.
  SourceText text;
  Collector diagnostics;
  // The file's text as the scanner reads it, when it is held in memory:
  // read from here, not from the file system.
  const std::string *text_as_read = nullptr;
  // The diagnostics are shown with their source lines: the bytes shown of
  // each line are kept.
  bool source_lines = false;
  bool unreadable = false;  // could not be opened or read
  // Read, derived and validated with no error: the record holds what the
  // converter writes.
  bool converts = false;
};

// A program that follows the statements beside the checker's own
// bookkeeping (the effective record's origins).
class Follower {
 public:
  // After each reduction the reading policy is told of, save those of the
  // parameters and flag settings that are all their statement says (every
  // one but the segmentation file's, nphotons and seed, and one given
  // before with another value): the reading notes the offset of their
  // first token in `settings` itself, with no call, as they make most of
  // a long file's reductions.
  virtual void reduced(int production, TextSpan span) = 0;
  // Once the parse has ended, before the derivation: the record it filled.
  virtual void parse_ended(const SimConfig &record) = 0;
  struct Settings {
    long long *first = nullptr;  // by keyword token less the first
    int *last_flag = nullptr;    // the keyword of the flag set last

    // The statement of `production`, a parameter or a flag setting, begins
    // at `at`. In line: the reading calls it where the production is a
    // constant.
    [[gnu::always_inline]] void note(int production, long long at) const {
      constexpr int kFirst = language::kFirstKeywordToken;
      // A second set_flag before a whole flag setting: the statement begins
      // at the outer one.
      if (production == production::nested_set_flag) {
        if (*last_flag != 0) first[*last_flag - kFirst] = at;
        return;
      }
      first[grammar::keyword_of(production) - kFirst] = at;
      if (grammar::is_flag_setting(production)) *last_flag = grammar::keyword_of(production);
    }
  };
  Settings settings;
  // Gives `note` each offset whose place the follower will ask of the
  // file's text: with `registered` the offsets of the blocks registered
  // since it was last asked so, each once; without, those of the settings
  // and of the block still open, which later statements replace.
  virtual void offsets(bool registered, const std::function<void(long long)> &note) = 0;
  // Gives `keep` every offset whose place it may still ask for.
  virtual void kept_offsets(const std::function<void(long long)> &keep) const = 0;

 protected:
  ~Follower() = default;
};

// Reads file.name into `record`, from its defaults, collecting every
// problem in file.diagnostics.  A record read by the call before and left
// unchanged since is only given back what that reading wrote (reset_config),
// far cheaper than clearing it: a run of files keeps one record.  The
// scanner's start state and line count carry over from the file read
// before, as in the converter: a quote left open at the end of one file is
// still open in the next.
void check_file(CheckedFile &file, SimConfig &record, Follower *follower = nullptr);

// The bytes of the text held while a file is read, besides the block being
// read; the most one read takes (the window of reading/scanned_text.h);
// and the most held of the statement being read, which a syntax error
// quotes. Tests make them small, so that every path of what is noted
// before the text leaves is taken.
inline constexpr long long kStatementHeld = 1 << 20;
void set_text_window(std::size_t bytes, std::size_t most_read, long long statement_held = kStatementHeld);

// After memory ran out while a file is read: the words of what was found
// so far that are still to be made are made, so that it can be shown (as
// far as memory allows: those it cannot make are left out).
void complete_reading_in_progress();

// Called when the scanner meets a fatal error (no memory, its buffer
// overflowing) while `file` is read, after its diagnostic was collected.
// A handler that returns gives the reading back to check_file, which ends
// it there (the file is unreadable); until one is set, the scanner ends
// the process with status 2 itself. A file that cannot be read on, or
// holds more than the limit on its size, ends its reading without it.
void set_fatal_handler(void (*handler)(const CheckedFile &file));
