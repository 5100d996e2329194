// What a syntax error says: what was expected, in words, and the text
// found; units after numbers, reals for integers and misspelt keywords
// get their own code and the fix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checker/diagnostics/codes.h"
#include "checker/diagnostics/diagnostic.h"
#include "lang/reporting.h"

struct SyntaxError {
  int found_token;           // token code, 0: end of input
  std::string found_text;    // yytext at the error
  std::vector<int> expected; // token codes the parser could have taken
  std::string_view line_before;  // the text of the error's line before the token (in the file's text)
  // What the reading knew where the error was met.
  SyntaxErrorContext context = {0, 0, {-1, -1}, 0, {-1, -1}};  // the statement being read
  TextSpan found = {-1, -1};    // where the token lies
  // The statement or property that ended right before the token, on its
  // line (production, 0 for none): a unit written as a word after its number.
  int ended_right_before = 0;
  bool quoted_body = false;     // the token is a quoted string whose quote opened on an earlier line
  long long quote_at = -1;      // that quote, when known: its offset in this file
  long quote_warning = -1;      // the warning said of it, which the error takes the place of
  int ended_block = 0;          // the block (grammar symbol) the block keyword before the token ended unclosed
  TextSpan ended_block_opening = {-1, -1};
  bool stray_bracket = false;   // a stray `(` came right before the token
  std::string meant_text;       // the word meant, when it differs from the text found (`mus` for `µs`)
  long long block_number = 0;   // the number the block being opened would have (tissue type, source, detector)
  // Completed with the text at hand: the statement being read, as written;
  // where the quote still open was opened ("on line 4").
  std::string_view statement_text;
  std::string_view bracketed;  // a vector in other brackets, from its opening to its closing
  std::string quote_opened;
};

struct SyntaxReport {
  Code code;
  std::string message;
  std::string hint;
  // The text the hint proposes for the token found, when it proposes one;
  // from offset `fix_from` and up to `fix_to` (when not -1) rather than
  // over the token.
  bool fixes = false;
  std::string replacement;
  long long fix_from = -1, fix_to = -1;
  std::vector<Related> related;  // in the file read
};

SyntaxReport describe_syntax_error(const SyntaxError &error);
// Its code alone, which needs neither the line's text nor the words: what
// is known when the error is met.
Code syntax_error_code(const SyntaxError &error);

// How the reading goes on after the error, so that one mistake gives one
// diagnostic and what follows is read as meant: a misspelt keyword read as
// the keyword, a vector in parentheses as one in brackets, the rest of a
// line that another language's comment begins dropped, a block of no known
// kind dropped with its braces.
RepairAction repair_of(const SyntaxError &error);
// The same when its code is known.
RepairAction repair_of(const SyntaxError &error, Code code);

// The keyword nearest to the word found among those expected, when it is
// close enough to read it as that keyword; 0 otherwise.
int meant_keyword(const SyntaxError &error);
// The same for an error whose code is unknown_word.
int meant_keyword_of_unknown_word(const SyntaxError &error);

// "a number", "`}` or a tissue property (`mus`, `mua`, `g`, `n`)", ...
std::string expected_in_words(const std::vector<int> &expected);
