#include "checker/diagnostics/collector.h"

#include <algorithm>
#include <limits>
#include <utility>

Collector::Collector(const ReportOptions &options) : options_(&options) {
  // Looked up once for the file, not for each of the millions a file may bring.
  for (std::size_t i = 0; i < kCodeCount; ++i)
    ignored_[i] = options.ignored.find(std::string_view(kCodes[i].name)) != options.ignored.end();
}

bool Collector::admit(Code code, Severity &severity) {
  const std::size_t i = static_cast<std::size_t>(code);
  if (ignored_[i]) return false;
  severity = kCodes[i].severity;
  if (severity == Severity::warning && options_->warnings_are_errors) severity = Severity::error;
  // Errors and the rest are bounded apart: no number of warnings crowds
  // out the error the converter stops on.
  const std::size_t kept_alike = severity == Severity::error ? errors_kept_ : others_kept_;
  if (severity == Severity::error) ++errors_;
  if (kept_alike < options_->limit) return true;
  ++left_out_;
  ++left_out_of_[i];
  return false;
}

long Collector::keep(Code code, Severity severity, long long begin, long long end, Words words) {
  ++(severity == Severity::error ? errors_kept_ : others_kept_);
  kept_.push_back(
      {begin, end, severity, code_info(code).name, std::move(words.message), std::move(words.hint), {}, {}, false});
  if (placer_ != nullptr) placer_->kept(kept_.back());
  return static_cast<long>(kept_.size()) - 1;
}

long Collector::add(Code code, long long begin, long long end, DiagnosticText message, std::string hint) {
  Severity severity;
  if (!admit(code, severity)) return -1;
  return keep(code, severity, begin, end, {std::move(message), std::move(hint)});
}

const std::map<std::string, std::size_t, std::less<>> &Collector::left_out_by_code() const {
  left_out_by_code_.clear();
  for (std::size_t i = 0; i < kCodeCount; ++i)
    if (left_out_of_[i] > 0) left_out_by_code_.emplace(kCodes[i].name, left_out_of_[i]);
  return left_out_by_code_;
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
