/*
 * Filters, grades and bounds the diagnostics of a file, keeping the first ones found up to the
 * limit.
 */
#include "checker/collector.h"

#include <utility>

void Collector::add(Code code, long long begin, long long end, std::string message, std::string hint) {
  const CodeInfo &info = code_info(code);
  if (options_->ignored.count(info.name) != 0) return;
  Severity severity = info.severity;
  if (severity == Severity::warning && options_->warnings_are_errors) severity = Severity::error;
  // Counted after promotion and before the limit, so errors left out still count, while ignored
  // codes do not.
  if (severity == Severity::error) ++errors_;
  if (kept_.size() >= options_->limit) {
    ++left_out_;
    ++left_out_by_code_[info.name];
    return;
  }
  kept_.push_back({begin, end, severity, info.name, std::move(message), std::move(hint)});
}
