// What the client may set (initializationOptions, or the settings of
// workspace/didChangeConfiguration, either as they are or under "lumenls").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lsp {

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
void apply_settings(const nlohmann::json &options, Settings &settings);

}  // namespace lsp
