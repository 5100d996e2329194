#include "lsp/readings.h"

#include "lsp/uri.h"

namespace lsp {

namespace {

template <typename T>
void take(const json &from, const char *name, T &to) {
  const auto it = from.find(name);
  if (it == from.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) to = it->get<bool>();
  } else {
    if (it->is_number_unsigned()) to = it->get<T>();
  }
}

// The name the core gives the text in its messages: the file's path (the
// segmentation file is looked for beside it), or the URI.
std::string name_of(const Document &d) {
  std::string path = path_of_uri(d.uri());
  return path.empty() ? d.uri() : path;
}

}  // namespace

void apply_settings(const json &options, Settings &settings) {
  if (!options.is_object()) return;
  const auto nested = options.find("lumenls");
  const json &o = nested != options.end() && nested->is_object() ? *nested : options;
  take(o, "warningsAreErrors", settings.warnings_are_errors);
  take(o, "maxDocumentSize", settings.max_document_size);
  if (const auto it = o.find("ignore"); it != o.end() && it->is_array()) {
    settings.ignored.clear();
    for (const json &code : *it)
      if (code.is_string()) settings.ignored.push_back(code.get<std::string>());
  }
  if (const auto it = o.find("inlayHints"); it != o.end() && it->is_object()) {
    take(*it, "units", settings.unit_hints);
    take(*it, "indices", settings.index_hints);
    take(*it, "derived", settings.derived_hints);
  }
}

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

const Record &Readings::effective() {
  if (!effective_) {
    const lumen::EffectiveResult r = lumen::effective(document_.text(), name_of(document_));
    effective_ = r.converts ? Record::parse(r.json, nullptr, false) : Record();
    if (effective_->is_discarded()) effective_ = Record();
  }
  return *effective_;
}

void Readings::forget() {
  check_.reset();
  lexed_.reset();
  effective_.reset();
}

}  // namespace lsp
