// What the server knows of one open document: its text, and what the
// reading core and the scanner make of the text's current version, each
// reading made when first asked for and kept until the text changes.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/lumen.h"
#include "lsp/document.h"
#include "lsp/record.h"
#include "lsp/settings.h"

namespace lsp {

class Readings {
 public:
  Readings(const Document &document, const Settings &settings) : document_(document), settings_(settings) {}

  bool too_large() const { return document_.text().size() > settings_.max_document_size; }
  // lumencheck's diagnostics of the text.
  const lumen::CheckResult &check();
  // How long the last check took.
  std::chrono::steady_clock::duration check_time() const { return check_time_; }
  const lumen::Lexed &lexed();
  // The effective record (lumencheck --effective's document); one that
  // does not convert when the text does not.
  const EffectiveRecord &effective();

  // The text or the settings changed.
  void forget();

 private:
  const Document &document_;
  const Settings &settings_;
  std::optional<lumen::CheckResult> check_;
  std::optional<lumen::Lexed> lexed_;
  std::optional<EffectiveRecord> effective_;
  std::chrono::steady_clock::duration check_time_{};
};

}  // namespace lsp
