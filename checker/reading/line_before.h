// A line's text before a token, as the words of a syntax error need it
// (messages/syntax_messages.h names the statement's keyword and the word
// before the token from it), also where the line began before the window
// of the text: of its bytes that have left the window, a few words are kept
// that name the same keyword and the same word before.
#pragma once

#include <string>

#include "checker/reading/scanned_text.h"

class LineBefore {
 public:
  // The bytes [from, to), the window's first, are about to leave it.
  void leaving(const ScannedText &text, long long from, long long to);
  // The text of the line of `at` (an offset the window holds) before it,
  // or one with the same keywords and the same last word.
  std::string before(const ScannedText &text, long long at) const;

 private:
  // Stands for the bytes that left of the line the window begins in.
  std::string left_;
};
