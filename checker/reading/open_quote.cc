#include "checker/reading/open_quote.h"

#include "lang/word_chars.h"

namespace {

// A quote left open at the end of a file, for the files after it.
struct Carried {
  bool open = false;
  std::string file;
  long long line = 0, column = 0;
};
Carried carried_quote;

}  // namespace

void QuoteState::file_begins(bool in_quote) {
  if (!in_quote) carried_quote = Carried{};
  open_at_ = -1;
  warning_ = -1;
  said_ = false;
}

// The quote that opens a string is one right before a word character.
long long QuoteState::last_opening(const SourceText &text, long long before) {
  const std::string &t = text.text();
  std::size_t end = before < 0 || before > static_cast<long long>(t.size()) ? t.size() : static_cast<std::size_t>(before);
  for (std::size_t i = end; i-- > 0;)
    if (t[i] == '"' && i + 1 < t.size() && is_word_char(t[i + 1])) return static_cast<long long>(i);
  return -1;
}

bool QuoteState::opening_of(const SourceText &text, long long body, long long known, Related &out) const {
  const std::string &t = text.text();
  if (body > 0 && body <= static_cast<long long>(t.size()) && t[static_cast<std::size_t>(body - 1)] == '"') return false;
  const long long quote = known >= 0 && known < body ? known : last_opening(text, body);
  if (quote >= 0) {
    out = {quote, quote + 1, "the quote still open, which the string runs on from", {}, 0, 0, 0};
    return true;
  }
  return carried(out);
}

bool QuoteState::carried(Related &out) const {
  if (!carried_quote.open) return false;
  out = {-1, -1, "the quote left open at the end of an earlier file", carried_quote.file, carried_quote.line,
         carried_quote.column, carried_quote.column + 1};
  return true;
}

void QuoteState::file_ends(bool in_quote, const SourceText &text, const std::string &file_name) {
  if (!in_quote) {
    carried_quote = Carried{};
    return;
  }
  const long long quote = open_at_ >= 0 ? open_at_ : last_opening(text);
  if (quote < 0) return;  // still the earlier file's
  const SourceText::Place at = text.place(quote);
  carried_quote = {true, file_name, at.line, at.column};
}
