// The characters no rule of the language takes, as the scanner drops them
// one byte at a time: a run of the same byte is one diagnostic with its
// count, the bytes of one UTF-8 character are one character (named, with
// its code point), and the lone carriage returns of a file are one warning
// with theirs.
#pragma once

#include <string>

#include "checker/diagnostics/collector.h"
#include "lang/reporting.h"

class StrayCharacters {
 public:
  explicit StrayCharacters(Collector &out) : out_(&out) {}

  // The scanner dropped byte `c` at stream offset `at`.
  void dropped(unsigned char c, long long at);

  // The last stray character, when it ends at `offset` and begins at or
  // after `not_before`: its first byte and its span; 0 when there is none.
  struct Last {
    unsigned char first = 0, second = 0;
    long long begin = -1, end = -1;
  };
  Last last_before(long long offset, long long not_before) const;
  // Takes back the last one: a later diagnostic says it (a `(` of a vector,
  // a `µ` of a keyword).
  void withdraw_last();

  // Completes the words of those that need more than their first byte:
  // runs, characters of several bytes, the carriage returns' count.
  void complete();
  // Each span of a run still to be completed, for its places to be noted
  // while the text is at hand.
  template <class Visit>
  void spans(Visit visit) const {
    if (last_.begin >= 0) visit(TextSpan{last_.begin, last_.end});
    for (const Run &r : to_complete_) visit(TextSpan{r.begin, r.end});
  }

 private:
  struct Run {
    long index = -1;           // the diagnostic, -1 when not kept
    long long begin = -1, end = -1;
    unsigned char byte = 0;    // the byte repeated, or the first of a character
    unsigned char second = 0;  // the second byte of a character
    int missing = 0;           // continuation bytes a UTF-8 character still needs
    long count = 0;            // of a byte repeated
    unsigned char bytes[4] = {};  // the character's, as dropped
  };
  // The last run ends: kept for complete() when its words need the text.
  void finish_last();
  // One more byte of the last run, and of the text its fix replaces.
  void extend_last();
  Collector *out_;
  Run last_;
  std::vector<Run> to_complete_;
  long carriage_returns_ = 0;
  long carriage_return_index_ = -1;
};
