// The characters of a word: a bare word of the file (a STRING), the body of
// a keyword, and the character that must follow an opening quote.  The
// scanner's set "word" (lang/scan_rules.cc) is made from these, and the
// checker reads the file's text with the same test.
#pragma once

// Besides the ASCII letters and digits.
inline constexpr char kWordPunctuation[] = "_#/.+-";

constexpr bool is_word_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  for (const char p : kWordPunctuation)
    if (p != '\0' && p == c) return true;
  return false;
}
