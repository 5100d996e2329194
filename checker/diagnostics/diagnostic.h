// One problem found in a configuration file, as every output form shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class Severity { error, warning, note };

const char *severity_name(Severity severity);

// What a diagnostic says: a text of its own, or one the program keeps for
// as long as it runs and shares among the diagnostics that say the same
// (a file may bring thousands of one kind).
class DiagnosticText {
 public:
  DiagnosticText() = default;
  // Texts of its own, as every message is written.
  DiagnosticText(std::string text) : owned_(std::move(text)) {}
  DiagnosticText(const char *text) : owned_(text) {}
  static DiagnosticText shared(std::string_view lasting) {
    DiagnosticText t;
    t.shared_ = lasting.data();
    t.size_ = lasting.size();
    return t;
  }

  std::string_view view() const { return shared_ != nullptr ? std::string_view(shared_, size_) : owned_; }
  operator std::string_view() const { return view(); }
  bool empty() const { return view().empty(); }

 private:
  std::string owned_;
  const char *shared_ = nullptr;
  std::size_t size_ = 0;
};

// What a hint proposes, as an edit: the text to put in place of the
// stream offsets [begin, end).  begin -1: no edit.
struct Fix {
  long long begin = -1;
  long long end = -1;
  std::string text;
};

// A second place a diagnostic speaks of: the block's `}` beside the value it
// rejects, the statement a later one overrides, the quote that opened the
// string an error lies in.  In this file at stream offsets; in an earlier
// file of the run (a quote left open there) by that file's name, line and
// column.
struct Related {
  long long begin = -1;
  long long end = -1;
  std::string message;  // what the place is: "the tissue block's `}`"
  std::string file;     // empty: this file
  long long line = 0, column = 0, end_column = 0;  // in `file`, when it is another
};

struct Diagnostic {
  // Stream offsets of the text it concerns: the first byte and one past
  // the last.  -1: the file as a whole.
  long long begin = -1;
  long long end = -1;
  Severity severity = Severity::error;
  const char *code = "";  // stable, one per kind of problem
  DiagnosticText message;  // what is wrong
  std::string hint;       // what to do; empty when nothing clear can be said
  Fix fix;                // the hint's text, where it proposes one
  std::vector<Related> related;
  // Found by validation on what was read around the file's errors: it may
  // change once they are fixed.
  bool rests_on_errors = false;
};
