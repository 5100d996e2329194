// The lexical rules of the configuration language, in priority order (the
// keywords' from lang/keywords.h, then the others), and the named character
// sets their patterns use.  The generator tools/scangen
// derives the automaton from these tables; the scanner acts on the rule
// numbers through the action kinds.
#pragma once

// Start states; a rule lists the ones where it is active as a bit mask.
enum ScanStartState { SCAN_INITIAL = 0, SCAN_IN_QUOTE = 1, SCAN_END_QUOTE = 2 };
inline constexpr int kScanStartStateCount = 3;
inline constexpr unsigned kInInitial = 1u << SCAN_INITIAL;
inline constexpr unsigned kInQuote = 1u << SCAN_IN_QUOTE;
inline constexpr unsigned kInEndQuote = 1u << SCAN_END_QUOTE;
inline constexpr unsigned kInAll = kInInitial | kInQuote | kInEndQuote;

// What the scanner does with a match.
enum ScanAction : unsigned char {
  ACT_NONE = 0,      // no rule: reaching it is an internal error
  ACT_TOKEN,         // return the rule's token (keywords, brackets)
  ACT_OPEN_QUOTE,    // enter IN_QUOTE
  ACT_QUOTED_BODY,   // give back the final quote, STRING, enter END_QUOTE
  ACT_CLOSE_QUOTE,   // enter INITIAL
  ACT_INTEGER,       // INTEGER with the text's integer value
  ACT_REAL,          // FLOAT with the text's real value
  ACT_WORD,          // STRING, the text as written
  ACT_SKIP,          // separators, comments, blanks
  ACT_NEWLINE,       // count the line
  ACT_UNRECOGNIZED,  // report the character and drop it
};

// Case of the letters in a pattern.
enum ScanCase : unsigned char { CASE_EXACT = 0, CASE_EITHER = 1 };

// Pattern notation (the project's own):
//   x        the byte x; letters match in either case when the rule says so
//   \x       the byte x taken literally; \n \t \r \0 are newline, tab, CR, NUL
//   [...]    a set of bytes, with ranges a-z; [^...] its complement
//   {name}   a named set of kScanSets
//   ( ) | * + ?  grouping, alternation, repetition, option
//   p/q      p with the fixed-length trailing context q: q takes part in the
//            longest-match contest but is given back to the input
// Every other punctuation byte must be escaped.
struct ScanRule {
  int number;
  unsigned states;
  ScanCase letters;
  const char *pattern;
  ScanAction action;
  int token;  // for ACT_TOKEN
};

struct ScanSet {
  const char *name;
  const char *members;  // the inside of a [...] set
};

extern const ScanSet kScanSets[];
extern const int kScanSetCount;

extern const ScanRule *const kScanRules;
extern const int kScanRuleCount;
