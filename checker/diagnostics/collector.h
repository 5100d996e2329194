// The diagnostics of one file: collected in the order found, bounded, with
// the user's choices of what is shown and what counts as an error.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/diagnostics/codes.h"
#include "checker/diagnostics/diagnostic.h"

struct ReportOptions {
  bool warnings_are_errors = false;  // -W error
  std::set<std::string, std::less<>> ignored;  // --ignore: codes not shown
  std::size_t limit = 1000;          // errors kept per file, and as many warnings and notes
};

class Collector {
 public:
  explicit Collector(const ReportOptions &options) : options_(&options) {}
  const ReportOptions &options() const { return *options_; }

  // Result: the diagnostic's index among the kept ones, or -1 when it was
  // ignored or left out.
  long add(Code code, long long begin, long long end, DiagnosticText message, std::string hint = {});
  Diagnostic &kept_at(long i) { return kept_[static_cast<std::size_t>(i)]; }
  // Takes back a kept diagnostic that a later one says better (the stray
  // `(` of a vector written in parentheses, a quote's warning that an error
  // names as its cause); it is gone after sort().  Indices stay valid until then.
  void withdraw(long i);
  // The furthest offset a kept diagnostic is placed at; -1 for none.
  long long furthest_offset() const;

  const std::vector<Diagnostic> &kept() const { return kept_; }
  // Puts the kept diagnostics in the order of the text, those of the file
  // as a whole last; found order among equals.  What validation found on a
  // file with errors comes after the reading's diagnostics, each group in
  // the order of the text: the reading's errors lead.
  void sort();
  // Beyond the limit: how many were left out, by code.
  std::size_t left_out() const { return left_out_; }
  const std::map<std::string, std::size_t, std::less<>> &left_out_by_code() const { return left_out_by_code_; }
  // Whether an error was collected (shown or left out).
  bool has_error() const { return errors_ > 0; }

 private:
  const ReportOptions *options_;
  std::vector<Diagnostic> kept_;
  std::size_t left_out_ = 0;
  std::map<std::string, std::size_t, std::less<>> left_out_by_code_;
  std::size_t errors_ = 0;
  std::size_t errors_kept_ = 0;
  std::size_t others_kept_ = 0;
  std::vector<long> withdrawn_;
};
