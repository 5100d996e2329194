/*
 * Tracks a quote left open across lines and files. file_begins() and file_ends() must bracket each
 * file, as they clear or set the file-scope record that carried() reads.
 */
#include "checker/reading/open_quote.h"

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

bool QuoteState::opening_of(const ScannedText &text, long long body, long long known, Related &out) const {
  // A quote right before the body is the string's own opening, so there is nothing earlier to
  // point to.
  if (body > 0 && text.has(body - 1) && text.at(body - 1) == '"') return false;
  const long long quote = known >= 0 && known < body ? known : text.opening_quote_before(body);
  if (quote >= 0) {
    out = {quote, quote + 1, "the quote still open, which the string runs on from", {}, 0, 0, 0};
    return true;
  }
  return carried(out);
}

bool QuoteState::carried(Related &out) const {
  if (!carried_quote.open) return false;
  // The offsets are -1 because the quote lies in another file; name, line and columns place it
  // instead, column 5 giving the range 5 to 6.
  out = {-1, -1, "the quote left open at the end of an earlier file", carried_quote.file, carried_quote.line,
         carried_quote.column, carried_quote.column + 1};
  return true;
}

void QuoteState::file_ends(bool in_quote, const ScannedText &text, const SourceText &noted,
                           const std::string &file_name) {
  if (!in_quote) {
    carried_quote = Carried{};
    return;
  }
  const long long quote = open_at_ >= 0 ? open_at_ : text.opening_quote();
  // Leaving the record as it is lets one quote carry through several files.
  if (quote < 0) return;  // still the earlier file's
  if (text.holds(quote)) {
    const ScannedText::Place at = text.place(quote);
    carried_quote = {true, file_name, at.line, at.column};
  } else {
    const SourceText::Place at = noted.place(quote);
    carried_quote = {true, file_name, at.line, at.column};
  }
}
