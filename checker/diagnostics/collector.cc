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
  kept_.push_back({begin, end, severity, info.name, std::move(message), std::move(hint), {}, {}, false});
  return static_cast<long>(kept_.size()) - 1;
}


void Collector::withdraw(long i) {
  if (std::find(withdrawn_.begin(), withdrawn_.end(), i) != withdrawn_.end()) return;
  const Diagnostic &d = kept_at(i);
  if (d.severity == Severity::error) {
    --errors_;
    --errors_kept_;
  } else {
    --others_kept_;
  }
  withdrawn_.push_back(i);
}

void Collector::sort() {
  if (!withdrawn_.empty()) {
    std::sort(withdrawn_.begin(), withdrawn_.end());
    std::size_t to = 0, next = 0;
    for (std::size_t from = 0; from < kept_.size(); ++from) {
      if (next < withdrawn_.size() && withdrawn_[next] == static_cast<long>(from)) {
        ++next;
        continue;
      }
      if (to != from) kept_[to] = std::move(kept_[from]);
      ++to;
    }
    kept_.resize(to);
    withdrawn_.clear();
  }
  // Located diagnostics of the reading, then those resting on its errors,
  // then the file's own.
  auto key = [](const Diagnostic &d) {
    return std::pair<int, long long>(d.begin < 0 ? 2 : d.rests_on_errors ? 1 : 0,
                                     d.begin < 0 ? std::numeric_limits<long long>::max() : d.begin);
  };
  const auto before = [&](const Diagnostic &a, const Diagnostic &b) { return key(a) < key(b); };
  // Mostly they were found in the text's order: nothing to move, and no
  // buffer to take for the merge.
  if (std::is_sorted(kept_.begin(), kept_.end(), before)) return;
  std::stable_sort(kept_.begin(), kept_.end(), before);
}

long long Collector::furthest_offset() const {
  long long furthest = -1;
  for (const Diagnostic &d : kept_) {
    furthest = std::max({furthest, d.begin, d.end, d.fix.end});
    for (const Related &r : d.related) furthest = std::max({furthest, r.begin, r.end});
  }
  return furthest;
}
