// The diagnostics of one file: collected in the order found, bounded, with
// the user's choices of what is shown and what counts as an error.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checker/diagnostics/codes.h"
#include "checker/diagnostics/diagnostic.h"

struct ReportOptions {
  bool warnings_are_errors = false;  // -W error
  std::set<std::string, std::less<>> ignored;  // --ignore: codes not shown
  std::size_t limit = 1000;          // errors kept per file, and as many warnings and notes
};

// What a diagnostic says, made only for one that is kept.
struct Words {
  DiagnosticText message;
  std::string hint;
};

class Collector {
 public:
  explicit Collector(const ReportOptions &options);
  const ReportOptions &options() const { return *options_; }

  // Told of each diagnostic kept, as it is kept: where it stands is noted
  // while the text around it is at hand.
  class Placer {
   public:
    virtual void kept(const Diagnostic &d) = 0;

   protected:
    ~Placer() = default;
  };
  void set_placer(Placer *placer) { placer_ = placer; }

  // Result: the diagnostic's index among the kept ones, or -1 when it was
  // ignored or left out.
  long add(Code code, long long begin, long long end, DiagnosticText message, std::string hint = {});
  // The same, its words made by `make()` (giving Words) only when the
  // diagnostic is kept: a file may bring millions that are left out.
  template <class Make>
  long add_made(Code code, long long begin, long long end, Make &&make) {
    Severity severity;
    if (!admit(code, severity)) return -1;
    Words words = make();
    return keep(code, severity, begin, end, std::move(words));
  }
  Diagnostic &kept_at(long i) { return kept_[static_cast<std::size_t>(i)]; }
  // Takes back a kept diagnostic that a later one says better (the stray
  // `(` of a vector written in parentheses, a quote's warning that an error
  // names as its cause); it is gone after sort().  Indices stay valid until then.
  void withdraw(long i);

  const std::vector<Diagnostic> &kept() const { return kept_; }
  // Puts the kept diagnostics in the order of the text, those of the file
  // as a whole last; found order among equals.  What validation found on a
  // file with errors comes after the reading's diagnostics, each group in
  // the order of the text: the reading's errors lead.
  void sort();
  // Beyond the limit: how many were left out, by code.
  std::size_t left_out() const { return left_out_; }
  const std::map<std::string, std::size_t, std::less<>> &left_out_by_code() const;
  // Whether an error was collected (shown or left out).
  bool has_error() const { return errors_ > 0; }

 private:
  // Whether a diagnostic of the code is kept, with the severity it is kept
  // at; one that is not is counted.
  bool admit(Code code, Severity &severity);
  long keep(Code code, Severity severity, long long begin, long long end, Words words);

  static constexpr std::size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];
  const ReportOptions *options_;
  Placer *placer_ = nullptr;
  bool ignored_[kCodeCount] = {};
  std::vector<Diagnostic> kept_;
  std::size_t left_out_ = 0;
  std::size_t left_out_of_[kCodeCount] = {};
  mutable std::map<std::string, std::size_t, std::less<>> left_out_by_code_;
  std::size_t errors_ = 0;
  std::size_t errors_kept_ = 0;
  std::size_t others_kept_ = 0;
  std::vector<long> withdrawn_;
};
