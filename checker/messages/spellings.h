// The words of the language as the user writes them: every keyword
// spelling of lang/keywords.h (the usual forms of those with optional
// letters), and the nearest spelling to a word that is none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Spelling {
  const char *word;  // lower case; the scanner takes any case
  int token;
};

// Every spelling, the first of each token being the one shown in messages.
const std::vector<Spelling> &spellings();
// The length of the longest of them.
std::size_t longest_spelling();

// The shown spelling of a keyword token, or nullptr.
const char *keyword_name(int token);
// The keyword token a word spells (any case), or 0.
int keyword_token(std::string_view word);

// The spelling nearest to `word` among those of `tokens`, when it is close
// enough to be what was meant; empty otherwise.
std::string nearest_spelling(std::string_view word, const std::vector<int> &tokens);
