#include "core/lumen.h"

#include <algorithm>
#include <climits>

#include "core/clean_state.h"
#include "lang/lexmod.h"
#include "lang/reporting.h"
#include "lang/scan_position.h"

namespace lumen {

namespace {

// The scanner's reports (stray characters) are found again from the gaps.
bool ignore_report(ReadProblem, const char *) { return true; }
void ignore_notice(const char *) {}
const ReadPolicy kQuiet = {ignore_report, ignore_notice, nullptr, nullptr, true};

// The text with each CR LF read as LF, and where each dropped CR stood.
struct Normalised {
  std::string text;
  std::vector<std::size_t> dropped;  // offsets in `text` of the LFs that had a CR before them

  // The offset in the text as given: past every CR dropped before it (no
  // span begins at a LF).
  std::size_t given(std::size_t at) const {
    return at + static_cast<std::size_t>(std::lower_bound(dropped.begin(), dropped.end(), at) - dropped.begin());
  }
};

Normalised normalise(std::string_view given) {
  Normalised n;
  n.text.reserve(given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] == '\r' && i + 1 < given.size() && given[i + 1] == '\n') {
      n.dropped.push_back(n.text.size());
      continue;
    }
    n.text.push_back(given[i]);
  }
  return n;
}

// The tokens, from the scanner run over the whole text under the core's
// lock, from its start state.
void scan(std::string_view text, Lexed &out) {
  lumen::CleanReading clean;
  read_policy = &kQuiet;
  ScanBuffer *buffer = yy_scan_bytes(text.data(), static_cast<int>(text.size()));
  for (int code; (code = yylex()) != 0;) {
    const std::size_t begin = static_cast<std::size_t>(yytext - buffer->chars);
    Token t{code, {begin, begin + static_cast<std::size_t>(yyleng)}, false};
    // A quoted body: the scanner passes its two quotes without a token.
    if (code == STRING && begin > 0 && text[begin - 1] == '"' && t.span.end < text.size() &&
        text[t.span.end] == '"') {
      t.quoted = true;
      --t.span.begin;
      ++t.span.end;
    }
    // Still inside a quote after a token: the quote before it closed nowhere.
    if (scan_in_quote() && out.open_quote == std::string::npos)
      out.open_quote = begin > 0 && text[begin - 1] == '"' ? begin - 1 : begin;
    out.tokens.push_back(t);
  }
  yy_delete_buffer(buffer);
}

// What lies between two tokens: comments, strays; blanks, separators and
// line ends say nothing.
void read_gap(std::string_view text, std::size_t from, std::size_t to, Lexed &out) {
  for (std::size_t i = from; i < to; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == ',' || c == '=' || c == '\n') continue;
    if (c == ';') {
      std::size_t end = i;
      while (end < to && text[end] != '\n') ++end;
      out.comments.push_back({i, end});
      i = end - 1;
      continue;
    }
    // A run of them is one: the bytes of a character not ASCII stay together.
    if (!out.strays.empty() && out.strays.back().end == i) ++out.strays.back().end;
    else out.strays.push_back({i, i + 1});
  }
}

}  // namespace

Lexed lex(std::string_view given) {
  Lexed out;
  const Normalised n = normalise(given);
  if (n.text.size() > static_cast<std::size_t>(INT_MAX) - 2) {
    out.too_large = true;
    return out;
  }
  scan(n.text, out);
  std::size_t from = 0;
  for (const Token &t : out.tokens) {
    read_gap(n.text, from, t.span.begin, out);
    from = t.span.end;
  }
  read_gap(n.text, from, n.text.size(), out);

  const auto place = [&n](Span &s) { s = {n.given(s.begin), n.given(s.end)}; };
  for (Token &t : out.tokens) place(t.span);
  for (Span &s : out.comments) place(s);
  for (Span &s : out.strays) place(s);
  if (out.open_quote != std::string::npos) out.open_quote = n.given(out.open_quote);
  return out;
}

}  // namespace lumen
