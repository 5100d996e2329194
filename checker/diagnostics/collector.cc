#include "checker/diagnostics/collector.h"

#include <algorithm>
#include <limits>
#include <utility>

long Collector::add(Code code, long long begin, long long end, DiagnosticText message, std::string hint) {
  const CodeInfo &info = code_info(code);
  // Looked up without a string made: a file may bring millions.
  if (options_->ignored.find(std::string_view(info.name)) != options_->ignored.end()) return -1;
  Severity severity = info.severity;
  if (severity == Severity::warning && options_->warnings_are_errors) severity = Severity::error;
  // Errors and the rest are bounded apart: no number of warnings crowds
  // out the error the converter stops on.
  std::size_t &kept_alike = severity == Severity::error ? errors_kept_ : others_kept_;
  if (severity == Severity::error) ++errors_;
  if (kept_alike >= options_->limit) {
    ++left_out_;
    auto counted = left_out_by_code_.find(std::string_view(info.name));
    if (counted == left_out_by_code_.end())
      left_out_by_code_.emplace(info.name, 1);
    else
      ++counted->second;
    return -1;
  }
  ++kept_alike;
  kept_.push_back({begin, end, severity, info.name, std::move(message), std::move(hint), {}});
  return static_cast<long>(kept_.size()) - 1;
}


void Collector::sort() {
  auto key = [](const Diagnostic &d) { return d.begin < 0 ? std::numeric_limits<long long>::max() : d.begin; };
  const auto before = [&](const Diagnostic &a, const Diagnostic &b) { return key(a) < key(b); };
  // Mostly they were found in the text's order: nothing to move, and no
  // buffer to take for the merge.
  if (std::is_sorted(kept_.begin(), kept_.end(), before)) return;
  std::stable_sort(kept_.begin(), kept_.end(), before);
}

long long Collector::furthest_offset() const {
  long long furthest = -1;
  for (const Diagnostic &d : kept_) furthest = std::max({furthest, d.begin, d.end, d.fix.end});
  return furthest;
}
