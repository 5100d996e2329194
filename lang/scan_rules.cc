// The lexical rules, in priority order: on a tie in length the lower number
// wins.  The keyword rules come first, one for each pattern of
// lang/keywords.h in its order; the rules of numbers, words, strings and
// separators follow them here.
#include "lang/scan_rules.h"

#include "lang/keywords.h"
#include "lang/lexmod.h"
#include "lang/word_chars.h"

namespace {

// The set of word characters in the pattern notation: the letters, the
// digits, then the punctuation, escaped where a set needs it.
struct WordSet {
  char members[32] = {};
  constexpr WordSet() {
    int n = 0;
    for (const char c : "A-Za-z0-9")
      if (c != '\0') members[n++] = c;
    for (const char c : kWordPunctuation) {
      if (c == '\0') continue;
      if (c == '-' || c == '\\' || c == ']' || c == '^') members[n++] = '\\';
      members[n++] = c;
    }
  }
};
constexpr WordSet kWordSet;

constexpr bool same_text(const char *a, const char *b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

// The table's own rules, checked here where the scanner's rules are made
// from it (once, at build time): every keyword token once, no spelling
// given twice.
constexpr bool each_token_once() {
  for (int t = language::kFirstKeywordToken; t <= language::kLastKeywordToken; ++t) {
    int n = 0;
    for (const language::Keyword &k : language::kKeywords) n += k.token == t;
    if (n != 1) return false;
  }
  return language::kKeywordCount == language::kKeywordTokenCount;
}
static_assert(each_token_once(), "each keyword token of lang/lexmod.h has one row");

constexpr bool spellings_distinct() {
  for (int i = 0; i < language::kKeywordCount; ++i)
    for (int a = 0; a < language::kMaxSpellings; ++a)
      for (int j = 0; j < language::kKeywordCount; ++j)
        for (int b = 0; b < language::kMaxSpellings; ++b) {
          const char *s = language::kKeywords[i].spellings[a], *t = language::kKeywords[j].spellings[b];
          if ((i != j || a != b) && s != nullptr && t != nullptr && same_text(s, t))
            return false;
        }
  return true;
}
static_assert(spellings_distinct(), "a spelling belongs to one keyword");

}  // namespace

const ScanSet kScanSets[] = {
    {"word", kWordSet.members},
    {"integer", R"(0-9+\-)"},
    {"real", R"(0-9+\-.eE)"},
    {"blank", R"( \t)"},
    {"newline", R"(\n)"},
};
// Computed here because the header declares the array without a bound, so sizeof cannot measure it
// elsewhere.
const int kScanSetCount = sizeof kScanSets / sizeof kScanSets[0];

namespace {

constexpr ScanCase X = CASE_EXACT;

// A rule before its number is known.
struct Unnumbered {
  unsigned states;
  ScanCase letters;
  const char *pattern;
  ScanAction action;
  int token;
};

constexpr Unnumbered kOtherRules[] = {
    // active in, letters, pattern, action, token
    {kInAll, X, R"(\"/{word})", ACT_OPEN_QUOTE, 0},
    {kInQuote, X, R"([^\n]*\")", ACT_QUOTED_BODY, STRING},
    {kInEndQuote, X, R"(\")", ACT_CLOSE_QUOTE, 0},
    {kInAll, X, R"({integer}+)", ACT_INTEGER, INTEGER},
    {kInAll, X, R"({real}+)", ACT_REAL, FLOAT},
    {kInAll, X, R"({word}+)", ACT_WORD, STRING},
    {kInAll, X, R"(\[)", ACT_TOKEN, '['},
    {kInAll, X, R"(\])", ACT_TOKEN, ']'},
    {kInAll, X, R"(\{)", ACT_TOKEN, '{'},
    {kInAll, X, R"(\})", ACT_TOKEN, '}'},
    {kInAll, X, R"(\,)", ACT_SKIP, 0},
    {kInAll, X, R"(\=)", ACT_SKIP, 0},
    {kInAll, X, R"(\;[^\n]*)", ACT_SKIP, 0},
    {kInAll, X, R"({blank}+)", ACT_SKIP, 0},
    {kInAll, X, R"({newline})", ACT_NEWLINE, 0},
    {kInAll, X, R"([^\n])", ACT_UNRECOGNIZED, 0},
};

constexpr int keyword_rule_count() {
  int n = 0;
  for (const language::Keyword &k : language::kKeywords)
    for (const char *pattern : k.patterns) n += pattern != nullptr;
  return n;
}
constexpr int kRuleCount = keyword_rule_count() + static_cast<int>(sizeof kOtherRules / sizeof kOtherRules[0]);

struct Rules {
  ScanRule at[kRuleCount] = {};
  constexpr Rules() {
    int n = 0;
    for (const language::Keyword &k : language::kKeywords)
      for (const char *pattern : k.patterns)
        if (pattern != nullptr) {
          at[n] = {n + 1, kInAll, CASE_EITHER, pattern, ACT_TOKEN, k.token};
          ++n;
        }
    for (const Unnumbered &r : kOtherRules) {
      at[n] = {n + 1, r.states, r.letters, r.pattern, r.action, r.token};
      ++n;
    }
  }
};
constexpr Rules kRules;

}  // namespace

const ScanRule *const kScanRules = kRules.at;
const int kScanRuleCount = kRuleCount;
