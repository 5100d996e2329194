/*
 * Puts the values of the effective record into words, one paragraph per field. effective_value and
 * record_value go through the fields a keyword writes, block_values through a whole entry; each
 * value passes through field_line, which adds the unit and has origin_text tell where the value
 * came from. Without a converted record, or without an entry for the block, these texts are empty.
 * registration_text needs only the statement.
 */
#include "lsp/values.h"

#include <algorithm>

#include "lang/lexmod.h"
#include "lsp/words.h"

namespace lsp {

namespace {

const char *block_name(int keyword) { return keyword == TISSUE ? "tissue type" : keyword == SOURCE ? "source" : "detector"; }

std::string code(const std::string &s) { return "`" + s + "`"; }

// The keyword whose statement writes the record's field, or 0.
int keyword_writing(const std::string &field) {
  // Tries each code from NPHOTONS to MIRROR, so a keyword outside that span is not found; the
  // first that lists the field wins.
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
int taken_from(const RecordField &v) {
  // Only a rule with this prefix names a keyword: "voxel size dx" leaves "dx", which is matched
  // against the spellings. Other rules give 0.
  constexpr std::string_view kSize = "voxel size ";
  const std::string &rule = v.rule;
  if (rule.rfind(kSize, 0) != 0) return 0;
  const std::string axis = rule.substr(kSize.size());
  for (int token = NPHOTONS; token <= MIRROR; ++token)
    if (facts_of(token).spelling == axis) return token;
  return 0;
}

// Where the value in force came from; `here`: the line of the statement
// asked about (0: none), `keyword` its spelling.
std::string origin_text(const RecordFields &record, const RecordField &v, int here, const std::string &keyword) {
  const std::string &from = v.from;
  if (from == "default") return "the default";
  if (from == "file") {
    const int line = v.line;
    if (line == here) return "set here";
    // Reached when another line holds the value; with `here` 0 no statement is asked about, so the
    // remark on the last one is dropped.
    return "set on line " + std::to_string(line) + (here > 0 ? " (the last " + code(keyword) + " counts)" : "");
  }
  // The size given for another axis.
  if (const int token = taken_from(v)) {
    // The giver is named with its line only if the file set it; otherwise the text falls back to
    // the rule itself.
    const WordFacts f = facts_of(token);
    const RecordField *given = f.fields.empty() ? nullptr : field_of(record, f.fields.front());
    if (given != nullptr && given->from == "file")
      return "taken from " + code(f.spelling) + " on line " + std::to_string(given->line);
  }
  return "derived (" + v.rule + ")";
}

// "`ystep` = 1 mm, taken from `dx` on line 2".
std::string field_line(const RecordFields &record, const std::string &field, const RecordField &v, int here,
                       const std::string &keyword = {}) {
  std::string unit = unit_of(field);
  // A value taken from a keyword's (max_step from dx) is in its unit.
  if (unit.empty() && taken_from(v) != 0) unit = facts_of(taken_from(v)).unit;
  return code(field) + " = " + v.value + (unit.empty() ? "" : " " + unit) + ", " +
         origin_text(record, v, here, keyword);
}

void append(std::string &text, const std::string &line) {
  if (!text.empty()) text += "\n\n";
  text += line;
}

const std::vector<RecordFields> &entries_of(const EffectiveRecord &record, int keyword) {
  return keyword == TISSUE ? record.tissues : keyword == SOURCE ? record.sources : record.detectors;
}

// The entry the block registered last, or null.
const RecordFields *entry_of(const EffectiveRecord &record, const Statement &s) {
  // Later registrations overwrite the index, but a refused one after a good one leaves the good
  // one standing.
  int index = -1;
  for (const Statement::Registration &r : s.registrations)
    if (r.index >= 0) index = r.index;
  if (index < 0 || !record.converts) return nullptr;
  const std::vector<RecordFields> &entries = entries_of(record, s.keyword);
  // Tissue types count from 1 and probes from 0: tissue 2 and source 1 both sit at position 1. An
  // index too low turns huge in the cast and fails the bound below.
  const std::size_t k = static_cast<std::size_t>(index - (s.keyword == TISSUE ? 1 : 0));
  return k < entries.size() ? &entries[k] : nullptr;
}

}  // namespace

std::string registration_text(const Statement &s, std::size_t closing) {
  if (s.registrations.empty()) return "registers nothing: " + s.never_registered;
  std::string text;
  for (const Statement::Registration &r : s.registrations) {
    // npos asks for the whole block; otherwise only what was registered at that closing brace is
    // told.
    if (closing != std::string::npos && r.closing != closing) continue;
    if (!text.empty()) text += "; ";
    text += r.index >= 0 ? std::string("registers ") + block_name(s.keyword) + " " + std::to_string(r.index)
                         : "registers nothing: " + r.why_not;
  }
  if (s.registrations.size() > 1 && closing == std::string::npos)
    text += " (each `}` registers the block again)";
  return text;
}

// A statement is looked up in the whole record, a property in the entry its block registered last.
std::string effective_value(Context &c, const std::vector<Statement> &all, const Found &at) {
  if (at.statement < 0) return {};
  const EffectiveRecord &effective = c.readings.effective();
  if (!effective.converts) return {};
  const RecordFields &record = effective.fields;
  const Statement &s = all[static_cast<std::size_t>(at.statement)];
  const auto &tokens = c.readings.lexed().tokens;
  // The first token is the keyword: it gives the facts, and its line is compared with the value's
  // own to tell whether it was set here.
  const std::size_t first = at.property >= 0 ? s.properties[static_cast<std::size_t>(at.property)].first : s.tokens.first;
  const WordFacts facts = facts_of(tokens[first].code);
  const int line = line_of(c, tokens[first].span.begin);
  const RecordFields *holder = at.property >= 0 ? entry_of(effective, s) : &record;
  if (holder == nullptr) return {};
  std::string text;
  for (const std::string &field : facts.fields)
    if (const RecordField *v = field_of(*holder, field)) append(text, field_line(record, field, *v, line, facts.spelling));
  // The values derived from this one ("voxel size dx").
  if (at.property < 0 && !facts.spelling.empty()) {
    // For dx this finds the values of the record derived from it; fields that dx writes itself are
    // left out, having been told above.
    const std::string rule = "voxel size " + facts.spelling;
    for (const auto &[key, v] : record)
      if (v.from == "derived" && v.rule == rule &&
          std::find(facts.fields.begin(), facts.fields.end(), key) == facts.fields.end())
        append(text, field_line(record, key, v, line));
  }
  return text;
}

std::string block_values(Context &c, const Statement &s) {
  const EffectiveRecord &effective = c.readings.effective();
  const RecordFields *entry = entry_of(effective, s);
  if (entry == nullptr) return {};
  std::string text;
  for (const auto &[key, v] : *entry) append(text, field_line(effective.fields, key, v, 0));
  return text;
}

std::string record_value(Context &c, int token) {
  const EffectiveRecord &effective = c.readings.effective();
  if (!effective.converts) return {};
  std::string text;
  for (const std::string &field : facts_of(token).fields)
    if (const RecordField *v = field_of(effective.fields, field)) append(text, field_line(effective.fields, field, *v, 0));
  return text;
}

}  // namespace lsp
