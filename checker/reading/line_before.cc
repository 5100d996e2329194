#include "checker/reading/line_before.h"

#include <algorithm>
#include <string_view>

#include "checker/messages/spellings.h"

namespace {

// As the messages tell words (std::isalnum in the C locale, or `_`), by a
// table: the words of a long line are looked at byte by byte.
struct MessageWordChars {
  bool of[256] = {};
  constexpr MessageWordChars() {
    for (int c = '0'; c <= '9'; ++c) of[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) of[c] = of[c - 'a' + 'A'] = true;
    of[static_cast<unsigned char>('_')] = true;
  }
};
constexpr MessageWordChars kMessageWordChars;
bool word_char(char c) { return kMessageWordChars.of[static_cast<unsigned char>(c)]; }
bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '='; }

// A word this long is no keyword, whatever follows it.
constexpr std::size_t kLongWord = 64;

bool is_keyword(std::string_view word) {
  return word.size() <= longest_spelling() && keyword_token(word) != 0;
}

// A short text that gives the same answers as `text` to what a syntax
// error's words ask of a line's text before a token, with any text after
// it: the last keyword among its whole words, and its last word, whether
// the text ends in it, and what follows it (separators only, or more).
std::string standing_for(std::string_view text) {
  std::size_t end = text.size();
  const bool ends_in_word = end > 0 && word_char(text[end - 1]);
  while (end > 0 && !word_char(text[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && word_char(text[begin - 1])) --begin;
  const std::string_view last = text.substr(begin, end - begin);
  const std::string_view after = text.substr(end);
  const bool more_than_separators = !std::all_of(after.begin(), after.end(), separator);
  // The last keyword among the whole words, from the end back.
  std::string_view keyword;
  for (std::size_t to = ends_in_word ? begin : end; to > 0 && keyword.empty();) {
    while (to > 0 && !word_char(text[to - 1])) --to;
    std::size_t from = to;
    while (from > 0 && word_char(text[from - 1])) --from;
    if (is_keyword(text.substr(from, to - from))) keyword = text.substr(from, to - from);
    to = from;
  }
  std::string s;
  if (!keyword.empty()) s.append(keyword).append(" ");
  if (last.size() > kLongWord)
    s.append(kLongWord + 1, 'x');
  else
    s.append(last);
  if (!ends_in_word) s.append(more_than_separators ? "!" : " ");
  return s;
}

}  // namespace

void LineBefore::leaving(const ScannedText &text, long long from, long long to) {
  const long long line = text.line_start(to);
  std::string bytes = line >= from ? std::string() : std::move(left_);
  text.append(bytes, std::max(from, line), to);
  left_ = standing_for(bytes);
}

std::string LineBefore::before(const ScannedText &text, long long at) const {
  const long long line = text.line_start(at);
  std::string out = line < text.start() ? left_ : std::string();
  text.append(out, line, at);
  return out;
}
