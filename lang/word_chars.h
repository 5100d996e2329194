// The characters of a word: a bare word of the file (a STRING), the body of
// a keyword, and the character that must follow an opening quote.  The
// scanner's set "word" (lang/scan_rules.cc) is made from these, and the
// checker reads the file's text with the same test.
#pragma once

// Besides the ASCII letters and digits.
inline constexpr char kWordPunctuation[] = "_#/.+-";

// A flag for each byte, made at compile time.
struct WordChars {
  bool at[256] = {};
  constexpr WordChars() {
    for (int c = 'A'; c <= 'Z'; ++c) at[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) at[c] = true;
    for (int c = '0'; c <= '9'; ++c) at[c] = true;
    for (const char p : kWordPunctuation)
      if (p != '\0') at[static_cast<unsigned char>(p)] = true;
  }
};
inline constexpr WordChars kWordChars;

constexpr bool is_word_char(char c) { return kWordChars.at[static_cast<unsigned char>(c)]; }
