/*
 * Separates a number from the unit stuck to it and works out the number to write in the unit a
 * keyword expects. split_unit cuts the word in two, and unit_hint takes that pair, finds the
 * keyword's unit and the unit written, and converts when both have the same dimension. Keyword
 * units come from the language's own table, while the units people write are listed here with
 * their factors.
 */
#include "checker/messages/units.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "checker/messages/spellings.h"
#include "lang/keywords.h"

namespace {

using language::Dimension;

// A keyword's unit as the messages say it: "per mm" for 1/mm.
struct KeywordUnit {
  Dimension dimension;
  std::string words;
};

// Units people write, with the factor to the language's unit of their kind.
struct WrittenUnit {
  const char *name;
  Dimension dimension;
  // The number written times this factor is the number in the language's unit: `5cm` gives 5 * 10
  // = 50 mm, and `10/cm` gives 10 * 0.1 = 1 per mm.
  double factor;
};
constexpr WrittenUnit kWrittenUnits[] = {
    {"s", Dimension::time, 1.0},           {"ms", Dimension::time, 1e-3},
    {"us", Dimension::time, 1e-6},         {"ns", Dimension::time, 1e-9},
    {"ps", Dimension::time, 1e-12},        {"fs", Dimension::time, 1e-15},
    {"mm", Dimension::length, 1.0},        {"cm", Dimension::length, 10.0},
    {"m", Dimension::length, 1000.0},      {"um", Dimension::length, 1e-3},
    {"nm", Dimension::length, 1e-6},       {"Hz", Dimension::frequency, 1e-6},
    {"kHz", Dimension::frequency, 1e-3},   {"MHz", Dimension::frequency, 1.0},
    {"GHz", Dimension::frequency, 1e3},    {"/mm", Dimension::per_length, 1.0},
    {"/cm", Dimension::per_length, 0.1},   {"/m", Dimension::per_length, 1e-3},
    {"mm-1", Dimension::per_length, 1.0},  {"cm-1", Dimension::per_length, 0.1},
    {"mm/s", Dimension::speed, 1.0},       {"m/s", Dimension::speed, 1e3},
    {"cm/s", Dimension::speed, 10.0},
};

// Multipliers written after counts.
struct Multiplier {
  const char *suffix;
  double factor;
};
constexpr Multiplier kMultipliers[] = {{"k", 1e3}, {"M", 1e6}, {"G", 1e9}};

const KeywordUnit *unit_of(int keyword) {
  struct Units {
    KeywordUnit of[language::kKeywordTokenCount];
    Units() {
      for (const language::Keyword &k : language::kKeywords) {
        const std::string_view unit = k.unit;
        of[k.token - language::kFirstKeywordToken] = {
            k.dimension, unit.substr(0, 2) == "1/" ? "per " + std::string(unit.substr(2)) : std::string(unit)};
      }
    }
  };
  // Built on the first call and kept until the program ends, so the pointers returned here, and
  // the text keyword_unit hands out, stay valid.
  static const Units units;
  // Must precede the indexing below, since another token would fall outside the array.
  if (!language::is_keyword_token(keyword)) return nullptr;
  const KeywordUnit &u = units.of[keyword - language::kFirstKeywordToken];
  return u.words.empty() ? nullptr : &u;
}

// Exact spelling first; then without case, for "mhz" and "GHZ".
const WrittenUnit *written_unit(const std::string &name) {
  for (const WrittenUnit &u : kWrittenUnits)
    if (name == u.name) return &u;
  for (const WrittenUnit &u : kWrittenUnits)
    if (strcasecmp(name.c_str(), u.name) == 0 && u.dimension == Dimension::frequency) return &u;
  return nullptr;
}

// The cast matters where char is signed: a byte of `µ` would be negative, which isdigit does not
// accept.
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool is_unit_name(const std::string &word) { return written_unit(word) != nullptr; }

bool split_unit(const std::string &word, NumberWithUnit &out) {
  std::size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  // Counts digits on both sides of the point, so `.5mm` and `5.mm` split but `+mm` and `.` do not.
  std::size_t digits = 0;
  while (i < word.size() && digit(word[i])) ++i, ++digits;
  if (i < word.size() && word[i] == '.') {
    ++i;
    while (i < word.size() && digit(word[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  // An exponent only when digits follow it: "1e6m" is 1e6 and m, "1em" is 1 and em.
  if (i + 1 < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < word.size() && (word[j] == '+' || word[j] == '-')) ++j;
    if (j < word.size() && digit(word[j])) {
      while (j < word.size() && digit(word[j])) ++j;
      i = j;
    }
  }
  if (i == word.size()) return false;
  const char first = word[i];
  // A unit starts with a letter or a slash, which turns away words such as `5-3`. Later characters
  // are free, so `10mm-1` keeps `mm-1` whole. `out` is written only after this last test.
  if (!std::isalpha(static_cast<unsigned char>(first)) && first != '/') return false;
  out.number = word.substr(0, i);
  out.unit = word.substr(i);
  return true;
}

const char *keyword_unit(int keyword) {
  const KeywordUnit *u = unit_of(keyword);
  return u != nullptr ? u->words.c_str() : nullptr;
}

std::string unit_hint(int keyword, const NumberWithUnit &n, std::string *replacement) {
  const KeywordUnit *wanted = unit_of(keyword);
  if (wanted == nullptr) {
    // A count with a multiplier: `nphotons 1M`.
    for (const Multiplier &m : kMultipliers) {
      if (n.unit != m.suffix) continue;
      char text[32];
      // For `1.5k` this is 1.5 * 1000, printed without decimals or exponent as `1500`.
      std::snprintf(text, sizeof text, "%.0f", std::strtod(n.number.c_str(), nullptr) * m.factor);
      if (replacement != nullptr) *replacement = text;
      return "write the number in digits: `" + std::string(text) + "`";
    }
    if (replacement != nullptr) *replacement = n.number;
    return "write the number alone: `" + n.number + "`";
  }
  const std::string statement = std::string("`") + keyword_name(keyword) + "` is in " + wanted->words;
  const WrittenUnit *given = written_unit(n.unit);
  // With an unknown unit or one of another dimension, such as `5mm` for a frequency, no number can
  // be worked out, so `replacement` is left as it was.
  if (given == nullptr || given->dimension != wanted->dimension)
    return statement + ": write the number alone, in " + wanted->words;
  const double value = std::strtod(n.number.c_str(), nullptr) * given->factor;
  char text[32];
  // Twelve significant digits hide the rounding of the product: `3/cm` gives `0.3`, not
  // 0.30000000000000004.
  std::snprintf(text, sizeof text, "%.12g", value);
  if (replacement != nullptr) *replacement = text;
  return statement + ": write `" + text + "`";
}
