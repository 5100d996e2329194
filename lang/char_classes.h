// The byte classes of the scanner's automaton: the matcher reads each byte
// through its class, and the rules never tell two bytes of a class apart
// (the generator checks that).
#pragma once

inline constexpr int kCharClassCount = 42;

// Class 0 is the end-of-buffer mark; a NUL inside the data reads as this
// class instead.
inline constexpr int kDataNulClass = 1;

struct CharClass {
  int number;
  const char *members;  // the inside of a [...] set; null: every byte not listed
  const char *comment;
};

extern const CharClass kCharClasses[];
