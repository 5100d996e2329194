#include "lsp/readings.h"

#include "lsp/uri.h"

namespace lsp {

namespace {

// The name the core gives the text in its messages: the file's path (the
// segmentation file is looked for beside it), or the URI.
std::string name_of(const Document &d) {
  std::string path = path_of_uri(d.uri());
  return path.empty() ? d.uri() : path;
}

}  // namespace

const lumen::CheckResult &Readings::check() {
  if (!check_) {
    lumen::CheckOptions options;
    options.warnings_are_errors = settings_.warnings_are_errors;
    options.ignored = settings_.ignored;
    const auto start = std::chrono::steady_clock::now();
    check_ = lumen::check(document_.text(), name_of(document_), options);
    check_time_ = std::chrono::steady_clock::now() - start;
  }
  return *check_;
}

const lumen::Lexed &Readings::lexed() {
  if (!lexed_) lexed_ = lumen::lex(document_.text());
  return *lexed_;
}

const EffectiveRecord &Readings::effective() {
  if (!effective_) {
    const lumen::EffectiveResult r = lumen::effective(document_.text(), name_of(document_));
    effective_ = r.converts ? read_effective_record(r.json) : EffectiveRecord();
  }
  return *effective_;
}

void Readings::forget() {
  check_.reset();
  lexed_.reset();
  effective_.reset();
}

}  // namespace lsp
