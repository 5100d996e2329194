// A configuration text as the scanner reads it: its tokens with their
// places, and what lies between them (blanks, separators, comments, stray
// characters).  The tokens come from the language's own scanner, run over
// the text from its start state; the formatter and the language server see
// the words exactly as the converter does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

// Offsets into the text as given (a CR before a LF included).
struct Span {
  std::size_t begin = 0, end = 0;
};

struct Token {
  int code = 0;  // the scanner's token (lang/lexmod.h); brackets as their characters
  Span span;     // a quoted string with its two quotes
  bool quoted = false;
};

struct Lexed {
  std::vector<Token> tokens;
  std::vector<Span> comments;  // from `;` to the end of its line, the line end not included
  std::vector<Span> strays;    // runs of bytes the scanner drops ("Unrecognized token")
  // A quote that the scanner left open (a quote before a word with no
  // closing quote on its line): from there on a token reads as quoted text
  // would.  npos when every quote closed on its line.
  std::size_t open_quote = std::string::npos;
  bool too_large = false;  // beyond what the scanner takes in one piece; nothing lexed
};

// The tokens of `text`, as the converter's scanner reads it from its start
// state (CR LF read as LF).  Not to be called while another thread reads
// through the reading core: the scanner is the process's one.
Lexed lex(std::string_view text);

}  // namespace layout
