// The table of lang/keywords.h as the reading core's values.
#include <algorithm>
#include <cctype>

#include "core/lumen.h"
#include "lang/keywords.h"

namespace lumen {

namespace {

// A value outside the enumerators falls through the switch and gives an empty string; the same
// holds for the two functions below.
const char *kind_name(language::Kind kind) {
  switch (kind) {
    case language::Kind::statement: return "statement";
    case language::Kind::block: return "block";
    case language::Kind::tissue_property: return "tissue property";
    case language::Kind::probe_property: return "probe property";
    case language::Kind::flag: return "flag";
  }
  return "";
}

const char *value_name(language::Value value) {
  switch (value) {
    case language::Value::none: return "none";
    case language::Value::integer: return "integer";
    case language::Value::number: return "number";
    case language::Value::count: return "count";
    case language::Value::vector: return "vector";
    case language::Value::name: return "name";
    case language::Value::index_range: return "index range";
    case language::Value::boolean: return "boolean";
    case language::Value::flag_setting: return "flag setting";
  }
  return "";
}

const char *dimension_name(language::Dimension dimension) {
  switch (dimension) {
    case language::Dimension::none: return "none";
    case language::Dimension::length: return "length";
    case language::Dimension::time: return "time";
    case language::Dimension::frequency: return "frequency";
    case language::Dimension::per_length: return "per length";
    case language::Dimension::speed: return "speed";
  }
  return "";
}

// Copies the language's table, in its order, into Keyword values that own their strings, turning
// the enumerators into the words that front ends show.
std::vector<Keyword> all_keywords() {
  std::vector<Keyword> all;
  for (const language::Keyword &k : language::kKeywords) {
    // The reference holds only until the next emplace_back, which may move the elements, so each
    // entry is filled completely within its own turn.
    Keyword &out = all.emplace_back();
    // The first spelling is the one shown, so it must not be null; the loop below also keeps it
    // among the spellings.
    out.name = k.spellings[0];
    // Null marks an empty slot, and a std::string cannot be made from it.
    for (const char *s : k.spellings)
      if (s != nullptr) out.spellings.emplace_back(s);
    out.kind = kind_name(k.kind);
    out.value = value_name(k.value);
    out.dimension = dimension_name(k.dimension);
    out.unit = k.unit;
    out.default_value = k.default_value;
    out.accepted = k.accepted;
    for (const char *f : k.fields)
      if (f != nullptr) out.fields.emplace_back(f);
    out.meaning = k.meaning;
  }
  return all;
}

// Both ends are passed to std::equal, so different lengths compare unequal: "mu" does not match
// "mua", while "MUA" does.
bool same_without_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 may
    // be.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

const std::vector<Keyword> &keywords() {
  // Built once, at the first call, and not changed afterwards, so the pointers that keyword()
  // returns stay valid.
  static const std::vector<Keyword> all = all_keywords();
  return all;
}

// Searches linearly in table order; if two entries shared a spelling, the earlier would win.
const Keyword *keyword(std::string_view word) {
  for (const Keyword &k : keywords())
    for (const std::string &s : k.spellings)
      if (same_without_case(word, s)) return &k;
  return nullptr;
}

}  // namespace lumen
