/*
 * Lays the client's options over the current settings, field by field, so that what is absent or
 * of the wrong type keeps its value.
 */
#include "lsp/settings.h"

#include <type_traits>

#include <nlohmann/json.hpp>

namespace lsp {

namespace {

using nlohmann::json;

template <typename T>
void take(const json &from, const char *name, T &to) {
  const auto it = from.find(name);
  if (it == from.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) to = it->get<bool>();
  } else {
    // A negative or fractional number is passed over; 0 is taken.
    if (it->is_number_unsigned()) to = it->get<T>();
  }
}

}  // namespace

void apply_settings(const json &options, Settings &settings) {
  if (!options.is_object()) return;
  const auto nested = options.find("lumenls");
  // Options may come bare or under a "lumenls" member.
  const json &o = nested != options.end() && nested->is_object() ? *nested : options;
  take(o, "warningsAreErrors", settings.warnings_are_errors);
  take(o, "maxDocumentSize", settings.max_document_size);
  if (const auto it = o.find("ignore"); it != o.end() && it->is_array()) {
    // The new list replaces the old, so an empty array ignores nothing.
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

}  // namespace lsp
