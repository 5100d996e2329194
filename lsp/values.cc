#include "lsp/values.h"

#include <algorithm>

#include "lang/lexmod.h"
#include "lsp/words.h"

namespace lsp {

namespace {

const char *block_name(int keyword) { return keyword == TISSUE ? "tissue type" : keyword == SOURCE ? "source" : "detector"; }

const char *entries_key(int keyword) { return keyword == TISSUE ? "tissues" : keyword == SOURCE ? "sources" : "detectors"; }

std::string code(const std::string &s) { return "`" + s + "`"; }

// The keyword whose statement writes the record's field, or 0.
int keyword_writing(const std::string &field) {
  for (int token = NPHOTONS; token <= MIRROR; ++token) {
    const std::vector<std::string> fields = facts_of(token).fields;
    if (std::find(fields.begin(), fields.end(), field) != fields.end()) return token;
  }
  return 0;
}

// The unit of a field's value as the record holds it.
std::string unit_of(const std::string &field) {
  // The record holds the frequency in Hz; the file gives MHz.
  if (field == "freq") return "Hz";
  const int token = keyword_writing(field);
  return token != 0 ? facts_of(token).unit : std::string();
}

// The keyword whose value a derivation takes ("voxel size dx": dx), or 0.
int taken_from(const Record &v) {
  constexpr std::string_view kSize = "voxel size ";
  const std::string rule = v.value("rule", "");
  if (rule.rfind(kSize, 0) != 0) return 0;
  const std::string axis = rule.substr(kSize.size());
  for (int token = NPHOTONS; token <= MIRROR; ++token)
    if (facts_of(token).spelling == axis) return token;
  return 0;
}

// Where the value in force came from; `here`: the line of the statement
// asked about (0: none), `keyword` its spelling.
std::string origin_text(const Record &record, const Record &v, int here, const std::string &keyword) {
  const std::string from = v.value("from", "");
  if (from == "default") return "the default";
  if (from == "file") {
    const int line = v.value("line", 0);
    if (line == here) return "set here";
    return "set on line " + std::to_string(line) + (here > 0 ? " (the last " + code(keyword) + " counts)" : "");
  }
  // The size given for another axis.
  if (const int token = taken_from(v)) {
    const WordFacts f = facts_of(token);
    const Record given = f.fields.empty() ? Record() : record.value(f.fields.front(), Record::object());
    if (given.value("from", "") == "file")
      return "taken from " + code(f.spelling) + " on line " + std::to_string(given.value("line", 0));
  }
  return "derived (" + v.value("rule", std::string()) + ")";
}

// "`ystep` = 1 mm, taken from `dx` on line 2".
std::string field_line(const Record &record, const std::string &field, const Record &v, int here,
                       const std::string &keyword = {}) {
  std::string unit = unit_of(field);
  // A value taken from a keyword's (max_step from dx) is in its unit.
  if (unit.empty() && taken_from(v) != 0) unit = facts_of(taken_from(v)).unit;
  return code(field) + " = " + value_text(v.value("value", Record())) + (unit.empty() ? "" : " " + unit) + ", " +
         origin_text(record, v, here, keyword);
}

void append(std::string &text, const std::string &line) {
  if (!text.empty()) text += "\n\n";
  text += line;
}

const Record &record_of(Context &c) {
  static const Record kNone;
  const Record &doc = c.readings.effective();
  return doc.is_object() && doc.contains("record") ? doc["record"] : kNone;
}

// The entry the block registered last, or null.
const Record *entry_of(const Record &record, const Statement &s) {
  int index = -1;
  for (const Statement::Registration &r : s.registrations)
    if (r.index >= 0) index = r.index;
  if (index < 0 || !record.is_object()) return nullptr;
  // Found in place: value() would give a copy, gone with this call.
  const auto entries = record.find(entries_key(s.keyword));
  const std::size_t k = static_cast<std::size_t>(index - (s.keyword == TISSUE ? 1 : 0));
  return entries != record.end() && entries->is_array() && k < entries->size() ? &(*entries)[k] : nullptr;
}

}  // namespace

std::string value_text(const Record &v) {
  if (v.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + value_text(v[i]);
    return s + "]";
  }
  if (v.is_string()) return "\"" + v.get<std::string>() + "\"";
  std::string text = v.dump(-1, ' ', false, Record::error_handler_t::replace);
  // A whole number of the record's reals as the file would write it.
  if (v.is_number_float() && text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

std::string registration_text(const Statement &s, std::size_t closing) {
  if (s.registrations.empty()) return "registers nothing: " + s.never_registered;
  std::string text;
  for (const Statement::Registration &r : s.registrations) {
    if (closing != std::string::npos && r.closing != closing) continue;
    if (!text.empty()) text += "; ";
    text += r.index >= 0 ? std::string("registers ") + block_name(s.keyword) + " " + std::to_string(r.index)
                         : "registers nothing: " + r.why_not;
  }
  if (s.registrations.size() > 1 && closing == std::string::npos)
    text += " (each `}` registers the block again)";
  return text;
}

std::string effective_value(Context &c, const std::vector<Statement> &all, const Found &at) {
  if (at.statement < 0) return {};
  const Record &record = record_of(c);
  if (!record.is_object()) return {};
  const Statement &s = all[static_cast<std::size_t>(at.statement)];
  const auto &tokens = c.readings.lexed().tokens;
  const std::size_t first = at.property >= 0 ? s.properties[static_cast<std::size_t>(at.property)].first : s.tokens.first;
  const WordFacts facts = facts_of(tokens[first].code);
  const int line = line_of(c, tokens[first].span.begin);
  const Record *holder = at.property >= 0 ? entry_of(record, s) : &record;
  if (holder == nullptr) return {};
  std::string text;
  for (const std::string &field : facts.fields)
    if (holder->contains(field)) append(text, field_line(record, field, (*holder)[field], line, facts.spelling));
  // The values derived from this one ("voxel size dx").
  if (at.property < 0 && !facts.spelling.empty()) {
    const std::string rule = "voxel size " + facts.spelling;
    for (const auto &[key, v] : record.items())
      if (v.is_object() && v.value("from", "") == "derived" && v.value("rule", "") == rule &&
          std::find(facts.fields.begin(), facts.fields.end(), key) == facts.fields.end())
        append(text, field_line(record, key, v, line));
  }
  return text;
}

std::string block_values(Context &c, const Statement &s) {
  const Record *entry = entry_of(record_of(c), s);
  if (entry == nullptr) return {};
  std::string text;
  for (const auto &[key, v] : entry->items())
    if (v.is_object()) append(text, field_line(record_of(c), key, v, 0));
  return text;
}

std::string record_value(Context &c, int token) {
  const Record &record = record_of(c);
  if (!record.is_object()) return {};
  std::string text;
  for (const std::string &field : facts_of(token).fields)
    if (record.contains(field) && record[field].is_object()) append(text, field_line(record, field, record[field], 0));
  return text;
}

}  // namespace lsp
