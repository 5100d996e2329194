// What the scanner's two strategies share: the matcher's slow loop in
// lang/scanner.cc, and the IN_QUOTE strategy in lang/scan_in_quote.cc.
#pragma once

#include "lang/scan_module.h"
#include "lang/scan_tables.h"

#pragma GCC visibility push(hidden)

// States are rows of yy_nxt, or the other values a step gives; held in a
// full register while matching.
using Row = size_t;

// A match taken: the token's start and end (its give-back applied) and how
// it ended; no end (null) at the end of the input.
struct Taken {
  char *bp, *end;
  ScanEnd how;
};

// Whether the token at cp, in IN_QUOTE, lies on the line the IN_QUOTE
// strategy noted and no quote follows on it: then up to the newline
// IN_QUOTE matches exactly as INITIAL does.
static inline bool quote_free_line(const char *cp) {
  const long long at = cp - yy_current_buffer->chars;
  return scan_line.known && at >= scan_line.start && at <= scan_line.end && scan_line.last_quote < at;  // GCOVR_EXCL_BR_LINE: yylex meets IN_QUOTE after a token matched on the noted line, which it did not leave, and past its last quote, or the quoted body had been longer
}

// The rest of a match from the token start bp, in state s, cp at the next
// byte to read: through skip states, refills and NULs of the data.
Taken take_match(char *bp, char *cp, Row s);

// One match of INITIAL's rules from bp.
Taken take_initial_match(char *bp);

// One match in IN_QUOTE from cp, dropped text and newlines included.
Taken match_in_quote(char *cp);

#pragma GCC visibility pop
