// What a syntax error says: what was expected, in words, and the text
// found; units after numbers, reals for integers and misspelt keywords
// get their own code and the fix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checker/diagnostics/codes.h"

struct SyntaxError {
  int found_token;           // token code, 0: end of input
  std::string found_text;    // yytext at the error
  std::vector<int> expected; // token codes the parser could have taken
  std::string_view line_before;  // the text of the error's line before the token (in the file's text)
};

struct SyntaxReport {
  Code code;
  std::string message;
  std::string hint;
  // The text the hint proposes for the token found, when it proposes one.
  bool fixes = false;
  std::string replacement;
};

SyntaxReport describe_syntax_error(const SyntaxError &error);
// Its code alone, which needs neither the line's text nor the words: what
// is known when the error is met.
Code syntax_error_code(const SyntaxError &error);

// "a number", "`}` or a tissue property (`mus`, `mua`, `g`, `n`)", ...
std::string expected_in_words(const std::vector<int> &expected);
