#include "lsp/record.h"

#include <nlohmann/json.hpp>

namespace lsp {

namespace {

// The record's keys in the order lumencheck writes them.
using Json = nlohmann::ordered_json;

// A JSON value of the record as the text shows it.
std::string value_text(const Json &v) {
  if (v.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + value_text(v[i]);
    return s + "]";
  }
  if (v.is_string()) return "\"" + v.get<std::string>() + "\"";
  std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  // A whole number of the record's reals as the file would write it.
  if (v.is_number_float() && text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

std::string string_at(const Json &object, const char *key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The members of `object` that are values with their origin (an entry
// also holds its own place: "line", "column").
RecordFields fields_of(const Json &object) {
  RecordFields fields;
  for (const auto &[key, v] : object.items()) {
    if (!v.is_object()) continue;
    RecordField f;
    const auto value = v.find("value");
    f.value = value_text(value != v.end() ? *value : Json());
    f.from = string_at(v, "from");
    f.rule = string_at(v, "rule");
    if (const auto line = v.find("line"); line != v.end() && line->is_number_integer()) f.line = line->get<int>();
    fields.emplace_back(key, std::move(f));
  }
  return fields;
}

std::vector<RecordFields> entries_of(const Json &record, const char *key) {
  std::vector<RecordFields> entries;
  const auto it = record.find(key);
  if (it == record.end() || !it->is_array()) return entries;
  for (const Json &entry : *it) entries.push_back(entry.is_object() ? fields_of(entry) : RecordFields());
  return entries;
}

}  // namespace

const RecordField *field_of(const RecordFields &fields, std::string_view key) {
  for (const auto &[k, f] : fields)
    if (k == key) return &f;
  return nullptr;
}

EffectiveRecord read_effective_record(std::string_view document) {
  EffectiveRecord out;
  const Json doc = Json::parse(document, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return out;
  const auto record = doc.find("record");
  if (record == doc.end() || !record->is_object()) return out;
  out.converts = true;
  out.fields = fields_of(*record);
  out.tissues = entries_of(*record, "tissues");
  out.sources = entries_of(*record, "sources");
  out.detectors = entries_of(*record, "detectors");
  return out;
}

}  // namespace lsp
