#include "lsp/values.h"

#include "lang/lexmod.h"
#include "lsp/words.h"

namespace lsp {

namespace {

const char *block_name(int keyword) { return keyword == TISSUE ? "tissue type" : keyword == SOURCE ? "source" : "detector"; }

const char *entries_key(int keyword) { return keyword == TISSUE ? "tissues" : keyword == SOURCE ? "sources" : "detectors"; }

std::string code(const std::string &s) { return "`" + s + "`"; }

// Where the value in force came from.
std::string origin_text(Context &c, const json &record, const json &v, int statement_line, const std::string &keyword) {
  const std::string from = v.value("from", "");
  if (from == "default") return "the default";
  if (from == "file") {
    const int line = v.value("line", 0);
    if (line == statement_line) return "set here";
    return "set on line " + std::to_string(line) + ": the last " + code(keyword) + " counts";
  }
  const std::string rule = v.value("rule", "");
  // "voxel size dx": the size given for another axis.
  constexpr std::string_view kSize = "voxel size ";
  if (rule.rfind(kSize, 0) == 0) {
    const std::string axis = rule.substr(kSize.size());
    const char *field = axis == "dx" ? "xstep" : axis == "dy" ? "ystep" : "zstep";
    const json &given = record.value(field, json::object());
    if (given.value("from", "") == "file")
      return "taken from " + code(axis) + " on line " + std::to_string(given.value("line", 0));
  }
  (void)c;
  return "derived (" + rule + ")";
}

}  // namespace

std::string value_text(const json &v) {
  if (v.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + value_text(v[i]);
    return s + "]";
  }
  if (v.is_string()) return "\"" + v.get<std::string>() + "\"";
  std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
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
  const json &doc = c.readings.effective();
  if (!doc.is_object() || !doc.contains("record")) return {};
  const json &record = doc["record"];
  const Statement &s = all[static_cast<std::size_t>(at.statement)];
  const auto &tokens = c.readings.lexed().tokens;
  const std::size_t first = at.property >= 0 ? s.properties[static_cast<std::size_t>(at.property)].first : s.tokens.first;
  const int keyword = tokens[first].code;
  const WordFacts facts = facts_of(keyword);
  const int line = line_of(c, tokens[first].span.begin);
  const json *holder = &record;
  if (at.property >= 0) {
    // The entry the block registered last.
    int index = -1;
    for (const Statement::Registration &r : s.registrations)
      if (r.index >= 0) index = r.index;
    if (index < 0) return {};
    const json &entries = record.value(entries_key(s.keyword), json::array());
    const std::size_t k = static_cast<std::size_t>(index - (s.keyword == TISSUE ? 1 : 0));
    if (!entries.is_array() || k >= entries.size()) return {};
    holder = &entries[k];
  }
  std::string text;
  for (const std::string &field : facts.fields) {
    if (!holder->contains(field)) continue;
    const json &v = (*holder)[field];
    std::string unit = facts.unit;
    // The record holds the frequency in Hz; the file gives MHz.
    if (field == "freq") unit = "Hz";
    if (!text.empty()) text += "\n\n";
    text += code(field) + " = " + value_text(v.value("value", json())) + (unit.empty() ? "" : " " + unit) + ", " +
            origin_text(c, record, v, line, facts.spelling);
  }
  // The values derived from this one ("voxel size dx").
  if (at.property < 0 && !facts.spelling.empty()) {
    const std::string rule = "voxel size " + facts.spelling;
    for (const auto &[key, v] : record.items()) {
      if (!v.is_object() || v.value("from", "") != "derived" || v.value("rule", "") != rule) continue;
      if (!text.empty()) text += "\n\n";
      text += code(key) + " = " + value_text(v.value("value", json())) + (facts.unit.empty() ? "" : " " + facts.unit) +
              ", " + origin_text(c, record, v, line, facts.spelling);
    }
  }
  return text;
}

}  // namespace lsp
