#include "checker/messages/spellings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>

#include "checker/messages/edit_distance.h"
#include "lang/keywords.h"

namespace {

// Every spelling of lang/keywords.h, the keywords in the order of their
// codes: a word as near to two keywords' spellings is taken as the first.
constexpr int spelling_count() {
  int n = 0;
  for (const language::Keyword &k : language::kKeywords)
    for (const char *word : k.spellings) n += word != nullptr;
  return n;
}
struct AllSpellings {
  Spelling at[spelling_count()] = {};
  std::size_t longest = 0;
  constexpr AllSpellings() {
    int n = 0;
    for (int t = language::kFirstKeywordToken; t <= language::kLastKeywordToken; ++t)
      for (const char *word : language::row(t).spellings)
        if (word != nullptr) {
          at[n++] = {word, t};
          longest = std::max(longest, std::string_view(word).size());
        }
  }
};
constexpr AllSpellings kAll;
// A constant view: nothing is allocated before main installs the handling
// of exhausted memory (spellings() makes its vector at its first call).
constexpr std::span<const Spelling> kSpellings(kAll.at);

// The length of the longest spelling.
constexpr std::size_t kLongestSpelling = kAll.longest;

bool equal_words(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Misspellings no edit distance finds: a one-letter keyword typed twice
// (`nn` for `n`), and the start of a long one (`exact_exit` for
// `exact_exit_time`) when it starts no other.  `wanted` has a bit per
// keyword token among those asked.
constexpr std::size_t kShortestPrefix = 4;

const char *beyond_distance(std::string_view lower, std::uint64_t wanted) {
  const auto asked = [wanted](const Spelling &s) { return ((wanted >> (s.token - language::kFirstKeywordToken)) & 1) != 0; };
  if (lower.size() >= 2 && lower.find_first_not_of(lower[0]) == std::string_view::npos) {
    for (const Spelling &s : kSpellings)
      if (asked(s) && s.word[0] == lower[0] && s.word[1] == '\0') return s.word;
  }
  if (lower.size() < kShortestPrefix) return "";
  const char *found = "";
  int token = 0;
  for (const Spelling &s : kSpellings) {
    if (!asked(s) || std::string_view(s.word).substr(0, lower.size()) != lower || s.word[lower.size()] == '\0') continue;
    if (token != 0 && token != s.token) return "";  // the start of two keywords
    if (token == 0) found = s.word;
    token = s.token;
  }
  return found;
}

}  // namespace

const std::vector<Spelling> &spellings() {
  static const std::vector<Spelling> all(kSpellings.begin(), kSpellings.end());
  return all;
}

std::size_t longest_spelling() { return kLongestSpelling; }

const char *keyword_name(int token) { return language::shown_spelling(token); }

int keyword_token(std::string_view word) {
  for (const Spelling &s : kSpellings)
    if (equal_words(word, s.word)) return s.token;
  return 0;
}

std::string nearest_spelling(std::string_view word, const std::vector<int> &tokens) {
  // Short words are near everything: one edit for up to four letters, two
  // beyond. No spelling is near a word longer than the longest by more.
  const std::size_t allowed = word.size() <= 4 ? 1 : 2;
  if (word.size() > kLongestSpelling + allowed) return "";
  // The keywords among the tokens, a bit each, for a look-up per spelling.
  static_assert(language::kKeywordTokenCount <= 64, "a bit for every keyword");
  std::uint64_t wanted = 0;
  for (const int t : tokens)
    if (language::is_keyword_token(t)) wanted |= std::uint64_t{1} << (t - language::kFirstKeywordToken);
  // The spellings are in lower case: the word is folded once, here.
  char folded[kLongestSpelling + 2];
  for (std::size_t i = 0; i < word.size(); ++i)
    folded[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
  const std::string_view lower(folded, word.size());
  // A file mostly repeats a misspelt word, in the same place of the
  // grammar: the last answers are kept, by the word and the tokens asked.
  struct Answer {
    std::string word;
    std::uint64_t wanted;
    const char *nearest;
  };
  static Answer recent[16];
  static std::size_t next = 0;
  for (const Answer &a : recent)
    if (a.nearest != nullptr && a.wanted == wanted && a.word == lower) return a.nearest;
  std::size_t best = allowed + 1;
  const char *nearest = "";
  for (const Spelling &s : kSpellings) {
    if (best == 0) break;
    if (((wanted >> (s.token - language::kFirstKeywordToken)) & 1) == 0) continue;
    // Only a spelling nearer than the best so far counts: the distance
    // is looked for up to one less, and a length too far off is no match.
    const std::size_t length = std::char_traits<char>::length(s.word);
    const std::size_t limit = best - 1;
    if ((length > word.size() ? length - word.size() : word.size() - length) > limit) continue;
    const std::size_t d = lower_case_distance_within(lower, s.word, limit);
    if (d > limit) continue;
    // A word that shares no letter in place is no misspelling of it.
    if (d >= word.size() || d >= length) continue;
    best = d;
    nearest = s.word;
  }
  if (*nearest == '\0') nearest = beyond_distance(lower, wanted);
  Answer &kept = recent[next];
  next = (next + 1) % std::size(recent);
  kept.word.assign(lower);
  kept.wanted = wanted;
  kept.nearest = nearest;
  return nearest;
}
