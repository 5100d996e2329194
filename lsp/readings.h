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
#include "core/lumen.h"
#include "lsp/document.h"
#include "lsp/protocol.h"

namespace lsp {

// The effective record, its keys in the order lumencheck writes them.
using Record = nlohmann::ordered_json;

// What the client may set (initializationOptions, or the settings of
// workspace/didChangeConfiguration, either as they are or under "lumenls").
struct Settings {
  bool warnings_are_errors = false;  // lumencheck's -W error
  std::vector<std::string> ignored;  // lumencheck's --ignore
  bool unit_hints = true;            // inlay hints: the unit after each number
  bool index_hints = true;           // the index each block registers
  bool derived_hints = true;         // the values the file leaves to be derived
  // A document larger than this is not read: one diagnostic says so.
  std::size_t max_document_size = std::size_t{64} << 20;
};

// Takes what `options` sets, leaving the rest as it was; a value of the
// wrong kind is passed over.
void apply_settings(const json &options, Settings &settings);

class Readings {
 public:
  Readings(const Document &document, const Settings &settings) : document_(document), settings_(settings) {}

  bool too_large() const { return document_.text().size() > settings_.max_document_size; }
  // lumencheck's diagnostics of the text.
  const lumen::CheckResult &check();
  // How long the last check took.
  std::chrono::steady_clock::duration check_time() const { return check_time_; }
  const lumen::Lexed &lexed();
  // The effective record (lumencheck --effective's document); null when
  // the text does not convert.
  const Record &effective();

  // The text or the settings changed.
  void forget();

 private:
  const Document &document_;
  const Settings &settings_;
  std::optional<lumen::CheckResult> check_;
  std::optional<lumen::Lexed> lexed_;
  std::optional<Record> effective_;
  std::chrono::steady_clock::duration check_time_{};
};

}  // namespace lsp
