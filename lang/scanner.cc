// yylex: longest match, earliest rule on ties, over the generated automaton.
//
// The values a step s = yy_nxt[row + class] gives, as scangen lays them out
// (k is kScanClasses):
//   [0, kScanLiveEnd)             the row of a state that goes on reading
//   [kScanLiveEnd, kScanSkipEnd)  the row of a skip state: it loops on every
//                                 byte but one (yy_skip_byte), which ends the
//                                 match, and the end mark
//   [kScanEnds, kScanStopped)     the match ended in a terminal state, the
//                                 byte just read included
//   [kScanStopped, kScanEndOfBuffer)  kScanStopped + row / k: the state of
//                                 that row has no transition on the byte; the
//                                 match ends before it
//   kScanEndOfBuffer + row        the state of that row read the end mark,
//                                 or a NUL of the data
// A match that ended is decided by one entry, yy_end[value - kScanEnds]: the
// action, where the token ends, the rule and the token.  scangen makes sure
// that every state a match reaches from an entry accepts, so a match ends
// in the state read last: no last accepting pair to keep.  The fast loop
// takes where a token ends from the value's range alone (a terminal
// state's match holds the byte read, a stop's does not), so that the next
// match never waits for the entry's load; the bytes a quote rule gives back
// go back in its action.
//
// Two paths.  The fast loop drops the separators before a match
// (yy_separator: blanks, newlines, commas, equals signs), counting their
// newlines, and takes a match that ends within the buffered text.  yylex's
// copy of it calls nothing while it matches; a skip state (a comment,
// searched a word at a time, then with memchr) and an action that returns
// no token (a quote opened or closed, a stray character) go on in a second
// copy, scan_on, which may call.
// Whatever else comes - refills, NULs of the data, IN_QUOTE where the line
// holds a further quote - goes on in the one slow loop, scan_slowly, which
// takes one match at a time, exactly as the rules are written.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lang/scan_match.h"
#include "lang/scan_number.h"
#include "lang/scan_position.h"

namespace {

constexpr int start_code(ScanStartState s) { return 1 + 2 * s; }

// Enters the start state s.
inline void begin(ScanStartState s) {
  yy_start = start_code(s);
  scan_fast_entry = s == SCAN_IN_QUOTE ? kScanLookFirst : yy_entry[s];
}

Row entry_of(int code) { return yy_entry[static_cast<unsigned>(code) >> 1]; }

// What an action that returns no token gives.
constexpr int kNoToken = -1;

int end_of_input(char *token_start) {
  scan_text = token_start;
  scan_leng = 0;
  set_position(token_start);
  return 0;
}

// The first call, or a call after the current buffer was deleted.
[[gnu::cold, gnu::noinline]] void set_up() {
  if (yy_init) {
    yy_init = 0;
    if (yy_start == 0) yy_start = start_code(SCAN_INITIAL);  // GCOVR_EXCL_BR_LINE: only yylex sets a start condition, and this is its first call
    if (yyin == nullptr) yyin = stdin;
    if (yyout == nullptr) yyout = stdout;
    if (yy_current_buffer == nullptr) scan_make_own_buffer(yyin);
    yy_load_buffer_state();
  }
  // The current buffer was deleted: carry on as the first call would.
  if (yy_current_buffer == nullptr) {
    if (yyin == nullptr) yyin = stdin;
    scan_make_own_buffer(yyin);
    yy_load_buffer_state();
  }
  scan_set_up_due = false;
}

// Where the next match starts: the module's position, its held character
// put back.
char *resume() {
  if (scan_set_up_due) [[unlikely]]
    set_up();
  char *cp = yy_c_buf_p;
  *cp = yy_hold_char;
  return cp;
}

// Keeps v computed on the path that leads here: without it the compiler
// folds a short branch into arithmetic on the value compared, and what
// follows would wait for that value.
template <typename T>
[[gnu::always_inline]] inline void keep_branch(T &v) {
  asm("" : "+r"(v));
}

inline Row step(Row s, const char *p) { return yy_nxt[s + yy_ec[static_cast<unsigned char>(*p)]]; }

// The tight loop: steps from s while the state reached goes on reading.
// Gives the value that stopped it, cp at the byte that led there.
// Two steps a round, which saves the pointer's increment on every other byte.
[[gnu::always_inline]] inline Row run(char *&cp, Row s) {
  for (;;) {
    s = step(s, cp);
    if (s >= kScanLiveEnd) return s;
    s = step(s, cp + 1);
    if (s >= kScanLiveEnd) {
      ++cp;
      return s;
    }
    cp += 2;
  }
}

// Out of line and cold: only a memory buffer before its first NUL is new.
[[gnu::cold, gnu::noinline]] void take_up_at_nul(char *cp, char *hit) {
  scan_take_up_at_nul(yy_current_buffer, cp, hit ? hit : yy_current_buffer->chars + yy_n_chars);
}

// In the skip state s, everything but one byte (and the end mark) loops:
// the byte that leaves it from cp on, within the buffered text, or null.
// The bytes passed count as read, NULs of the data included, so a new
// buffer is taken up at the first of those as a step onto it would.
inline char *find_exit(char *cp, Row s) {
  char *const end = yy_current_buffer->chars + yy_n_chars;
  const unsigned char exit_byte = yy_skip_byte[(s - kScanLiveEnd) / kScanClasses];
  auto *const hit = static_cast<char *>(memchr(cp, exit_byte, static_cast<size_t>(end - cp)));
  if (yy_current_buffer->status == SB_NEW) [[unlikely]]
    take_up_at_nul(cp, hit);
  return hit;
}

// The same within the next word from cp, without memchr: many comments
// are that short, and for them the call (and, in a new buffer, the search
// for a NUL among the bytes passed) would cost more than the search.  Null
// when the exit lies further on or past the buffered text, or a NUL comes
// before it (where a new buffer is taken up): find_exit decides then.
inline char *find_exit_near(char *cp, Row s) {
#if SCAN_DIGITS_BY_WORD
  const char *const end = yy_current_buffer->chars + yy_n_chars;
  const uint64_t exit_bytes = scan_bytes(yy_skip_byte[(s - kScanLiveEnd) / kScanClasses]);
  if (end - cp >= 8) {
    uint64_t w;
    memcpy(&w, cp, 8);
    const uint64_t x = w ^ exit_bytes;
    // The high bits of the first exit byte and of the first NUL, exactly
    // (only bytes after each may show false ones).
    const uint64_t hits = (((x - scan_bytes(1)) & ~x) | ((w - scan_bytes(1)) & ~w)) & scan_bytes(0x80);
    if (hits != 0) {
      char *const hit = cp + (__builtin_ctzll(hits) >> 3);
      return *hit != 0 ? hit : nullptr;
    }
  }
#else
  (void)cp, (void)s;
#endif
  return nullptr;
}

// The same, entered on the byte at cp: the byte that leaves it, or the end
// mark.
inline char *past_skip(char *cp, Row s) {
  char *const hit = find_exit(cp + 1, s);
  return hit ? hit : yy_current_buffer->chars + yy_n_chars;
}

// The match from bp that the end value v decided, cp at the byte that did.
inline Taken ended(char *bp, char *cp, Row v) {
  const ScanEnd how = yy_end[v - kScanEnds];
  return {bp, cp + how.shift, how};
}

// A real's token, its value in yylval: out of line, since its registers
// would otherwise be saved on every call, and ending with the token, so that
// a caller that returns it ends in a jump.
[[gnu::noinline]] int real_token(const char *text, int length) {
  yylval.dval = scan_real_value(text, length, scan_c_point);
  return FLOAT;
}

// Makes the token from bp to cp yytext, terminated in place.
[[gnu::always_inline]] inline void terminate(char *bp, char *cp) {
  scan_text = bp;
  scan_leng = static_cast<int>(cp - bp);
  set_position(cp);
  *cp = 0;
}

// The bytes the first end of the action gives back.
constexpr int given_back(ScanAction action) {
  for (const ScanEnd &how : yy_end)
    if (how.action == action) return how.give_back;
  return 0;
}

// Only the quote rules give bytes back, the same for each of their ends, so
// the fast loop may end a token where the value's range says and leave the
// give-back to their actions.
constexpr bool only_quotes_give_back() {
  for (const ScanEnd &how : yy_end) {
    const bool quote = how.action == ACT_OPEN_QUOTE || how.action == ACT_QUOTED_BODY;
    if (quote ? how.give_back != given_back(how.action) : how.give_back != 0) return false;
  }
  return true;
}
static_assert(only_quotes_give_back(), "a rule other than a quote's gives bytes back, or its ends differ");

// The token was terminated without its rule's give-back: the bytes go back
// now.
template <ScanAction kAction>
inline void give_back(char *bp) {
  char *const cp = yy_c_buf_p;
  *cp = yy_hold_char;
  constexpr int kBytes = given_back(kAction);
  terminate(bp, cp - kBytes);
}

// The tokens of the number rules, which their actions return as constants.
constexpr bool numbers_have_their_tokens() {
  for (const ScanEnd &how : yy_end)
    if ((how.action == ACT_INTEGER && how.token != INTEGER) || (how.action == ACT_REAL && how.token != FLOAT))
      return false;
  return true;
}
static_assert(numbers_have_their_tokens(), "a number rule returns a token other than INTEGER or FLOAT");

// How the token's end was taken: with the bytes its rule gives back
// (kEndsShifted), or as the byte read says alone (kEndsUnshifted).
enum EndTaken { kEndsShifted, kEndsUnshifted };

// Runs the action of a match other than a keyword's or a bracket's, its
// token from bp to end terminated: the token, or kNoToken for an action
// that returns none.  A number's length is taken from end, not read back
// from yyleng after the token's stores.
// kRealTaken: the caller has taken a real before.
template <EndTaken kEnd = kEndsShifted, bool kRealTaken = false>
[[gnu::always_inline]] inline int act_on_value(char *bp, const char *end, const ScanEnd &how) {
  const int length = static_cast<int>(end - bp);
  // The common kinds first, in the order of their frequency in
  // configurations.
  if (how.action == ACT_INTEGER) {
    yylval.ival = scan_integer_value(bp, length);
    return INTEGER;  // a constant: the caller need not test for kNoToken
  }
  if constexpr (!kRealTaken)
    if (how.action == ACT_REAL) return real_token(bp, length);
  // Every end of the tables has an action, and a quoted body (an IN_QUOTE
  // rule) never ends in the fast loop, which starts from the other states' rows.
  switch (how.action) {  // GCOVR_EXCL_BR_LINE: see above
    case ACT_WORD:
      yylval.sval = scan_text;
      return how.token;
    case ACT_QUOTED_BODY:
      if constexpr (kEnd == kEndsUnshifted) give_back<ACT_QUOTED_BODY>(bp);
      yylval.sval = scan_text;
      begin(SCAN_END_QUOTE);
      return how.token;
    case ACT_OPEN_QUOTE:
      if constexpr (kEnd == kEndsUnshifted) give_back<ACT_OPEN_QUOTE>(bp);
      begin(SCAN_IN_QUOTE);
      return kNoToken;
    case ACT_CLOSE_QUOTE:
      begin(SCAN_INITIAL);
      return kNoToken;
    case ACT_UNRECOGNIZED:
      yyerror("Unrecognized token");
      return kNoToken;
    default:
      yy_fatal_error("fatal flex scanner internal error--no action found");
  }
}

// Terminates the token and runs its action: the token, or kNoToken for an
// action that returns none.
[[gnu::always_inline]] inline int act_on(char *bp, char *cp, const ScanEnd &how) {
  terminate(bp, cp);
  if (how.action == ACT_TOKEN) return how.token;
  return act_on_value(bp, cp, how);
}

// Moves cp past the separators of the kinds in `dropped`; gives how many
// newlines it passed.  A blank, the separator that follows most tokens, is
// passed without the table; lines are counted only where newlines are
// dropped, so that the copy of the fast loop that keeps them knows it has
// none to count.
[[gnu::always_inline]] inline unsigned pass_separators(char *&cp, unsigned char dropped) {
  if (*cp == ' ') ++cp;
  unsigned lines = 0;
  for (unsigned char sep; ((sep = yy_separator[static_cast<unsigned char>(*cp)]) & dropped) != 0; ++cp)
    if (dropped & kScanNewlineSeparator) lines += sep >> 1;  // GCOVR_EXCL_BR_LINE: a constant in each copy of the fast loop
  return lines;
}
static_assert(kScanNewlineSeparator >> 1 == 1 && kScanSeparator >> 1 == 0, "a newline counts one line");
static_assert(yy_separator[static_cast<unsigned char>(' ')] == kScanSeparator, "a blank is a separator that counts no line");

// Every separator, newlines included: what a match drops before it but on a
// line IN_QUOTE matches as INITIAL.
constexpr unsigned char kAllSeparators = kScanSeparator | kScanNewlineSeparator;

inline bool drops(const ScanEnd &how) { return how.action == ACT_SKIP || how.action == ACT_NEWLINE; }

// No match in progress: the slow loop starts one from the start state.
constexpr Row kFresh = ~Row{0};

// The separators at cp, dropped as the fast loop drops them: gives where
// the match after them starts, their newlines counted.  Separators up to a
// NUL (the end mark, or a NUL of the data) may be part of a match that goes
// on after a refill (a run of blanks): then nothing is dropped, and *plain
// is how many bytes must first be matched as the rules say.
char *drop_separators(char *cp, long long *plain) {
  char *p = cp;
  const unsigned lines = pass_separators(p, kAllSeparators);
  if (p != cp && yy_ec[static_cast<unsigned char>(*p)] == 0) {
    *plain = p - cp;
    return cp;
  }
  count_newlines(lines);
  return p;
}

// The slow loop: matches one at a time up to one that returns a token.
// The first goes on from state s at cp with the token start bp, unless s
// is kFresh.
[[gnu::noinline]] int scan_slowly(char *bp, char *cp, Row s) {
  long long plain = 0;
  for (;;) {
    Taken t;
    if (s != kFresh) {
      t = take_match(bp, cp, s);
    } else if (yy_start == start_code(SCAN_IN_QUOTE)) {
      t = match_in_quote(cp);
    } else {
      if (plain <= 0) cp = drop_separators(cp, &plain);
      t = take_match(cp, cp, entry_of(yy_start));
      if (t.end != nullptr) plain -= t.end - t.bp;
    }
    if (t.end == nullptr) return end_of_input(t.bp);
    cp = t.end;
    if (drops(t.how)) {
      // Dropped text needs no terminating NUL: the next match starts right
      // here.
      if (t.how.action == ACT_NEWLINE) count_newlines(1);
    } else {
      const int token = act_on(t.bp, cp, t.how);
      if (token != kNoToken) return token;
      // yyerror may have switched buffers: go on from the module's state.
      cp = resume();
      plain = 0;
    }
    s = kFresh;
  }
}

// linenumber before the newlines among the separators the fast loop passed
// last were counted.
int line_before_separators;

// Counts the newlines among the separators the fast loop dropped, at once,
// so that a match need not carry them; linenumber before is noted.
[[gnu::always_inline]] inline void count_dropped_lines(unsigned lines) {
  if (lines == 0) return;  // GCOVR_EXCL_BR_LINE: yylex's copy for a line where IN_QUOTE matches as INITIAL drops no newline
  line_before_separators = scan_linenumber;
  count_newlines(lines);
}

// The separators from start that the fast loop passed reach a NUL (the end
// mark, or a NUL of the data): they are not yet dropped text, and the slow
// loop takes them again, the newlines counted among them taken back.
[[gnu::cold, gnu::noinline]] int rescan_separators(char *start) {
  char *p = start;
  if (pass_separators(p, kAllSeparators) != 0) scan_linenumber = line_before_separators;
  return scan_slowly(start, start, kFresh);
}

// How the fast loop matches in the current start state, from cp: its entry
// and the separators it drops before a match (all of them, or on a line
// where IN_QUOTE matches as INITIAL does, all but the newline that ends
// it).  False when the slow loop must match (IN_QUOTE elsewhere).  Called
// only with the scanner set up: outside IN_QUOTE it notes the entry for
// yylex's next calls.
inline bool fast_mode(const char *cp, Row *entry, unsigned char *dropped) {
  const int code = yy_start;
  if (code != start_code(SCAN_IN_QUOTE)) [[likely]] {
    *entry = scan_fast_entry = entry_of(code);
    *dropped = kAllSeparators;
    return true;
  }
  *entry = yy_entry[SCAN_INITIAL];
  *dropped = kScanSeparator;
  return quote_free_line(cp);
}

[[gnu::noinline]] int scan_on(char *bp, char *cp, Row s);

// The fast loop, from cp in the current start state (s is kFresh), or
// within the match from bp that entered the skip state s on the byte at cp,
// with the given entry and dropped separators.  yylex's copy (kLeaf) calls
// nothing while it matches, so that it saves no registers: a skip state
// (memchr) and an action that returns no token go on in scan_on's copy.
template <bool kLeaf>
[[gnu::always_inline]] inline int scan_fast(char *bp, char *cp, Row s, Row entry, unsigned char dropped) {
  for (;;) {
    char *const start = cp;
    if (kLeaf || s == kFresh) {
      count_dropped_lines(pass_separators(cp, dropped));  // GCOVR_EXCL_BR_LINE: yylex's copy for a line where IN_QUOTE matches as INITIAL drops no newline
      bp = cp;
      s = run(cp, entry);
    }
    const Row e = s - kScanEnds;  // wraps around below kScanEnds
    ScanEnd how;
    if (e >= static_cast<Row>(kScanEndCount)) [[unlikely]] {
      // Separators up to the end mark: the slow loop sees to them.
      if (s >= kScanEndOfBuffer && cp == bp) return rescan_separators(start);
      if (s >= kScanEndOfBuffer) return scan_slowly(bp, cp, s - kScanEndOfBuffer);
      // A skip state, entered on the byte at cp (a comment): searched
      // through in scan_on's copy, which may call (memchr).  The byte that
      // leaves it ends the match (scangen makes sure of that).
      if constexpr (kLeaf) return scan_on(bp, cp, s);
      char *exit = find_exit_near(cp + 1, s);
      if (exit == nullptr) exit = find_exit(cp + 1, s);
      if (exit != nullptr) {
        s = step(s, exit);
        how = yy_end[s - kScanEnds];
        cp = exit + (s < kScanStopped);
      } else {
        // On past the buffered text, as the slow loop goes on.
        const Taken t = take_match(bp, yy_current_buffer->chars + yy_n_chars, s);
        // The byte that entered the skip state is pending: a refill never
        // finds the input empty.
        if (t.end == nullptr) return end_of_input(t.bp);  // GCOVR_EXCL_BR_LINE: see above
        bp = t.bp;
        cp = t.end + t.how.give_back;
        how = t.how;
      }
    } else {
      how = yy_end[e];
      // The token's end follows from the value's range, not from the entry
      // just loaded, so that the next match need not wait for that load.
      if (s < kScanStopped) {
        ++cp;
        keep_branch(cp);
      }
    }
    s = kFresh;
    // Terminated before the action is known, so that a keyword or a bracket
    // returns after one test, on a path that joins no other; at cp, the
    // bytes a quote rule gives back still held (its action gives them back).
    terminate(bp, cp);
    if (how.action == ACT_TOKEN) return how.token;
    // A real, ending in a jump, before the test for dropped text.
    if (how.action == ACT_REAL) return real_token(bp, static_cast<int>(cp - bp));
    if (drops(how)) [[unlikely]] {
      // Dropped text is no token: the byte after it goes back.
      *cp = yy_hold_char;
      // Only a comment or a newline where IN_QUOTE matches as INITIAL
      // ends here: the other rules that drop text begin
      // with a separator, which pass_separators has dropped.
      if (how.action != ACT_NEWLINE) continue;  // GCOVR_EXCL_BR_LINE: see above
      count_newlines(1);
      // The end of a line IN_QUOTE matched as INITIAL: the next is its own.
      if (dropped == kScanSeparator) return scan_slowly(cp, cp, kFresh);  // GCOVR_EXCL_BR_LINE: newlines are dropped above but where IN_QUOTE matches as INITIAL
      continue;
    }
    const int token = act_on_value<kEndsUnshifted, true>(bp, cp, how);
    if (token != kNoToken) return token;
    // A quote opened or closed, or a character reported: on from the
    // module's state (yyerror may have switched buffers), in the start
    // state the action left.
    if constexpr (kLeaf) return scan_on(nullptr, nullptr, kFresh);
    cp = resume();
    if (!fast_mode(cp, &entry, &dropped)) return scan_slowly(cp, cp, kFresh);
  }
}

// The fast loop's copy that may call: see scan_fast.
int scan_on(char *bp, char *cp, Row s) {
  Row entry;
  unsigned char dropped;
  if (s == kFresh) {
    bp = cp = resume();
    if (!fast_mode(cp, &entry, &dropped)) return scan_slowly(cp, cp, kFresh);
  } else {
    // Within a match of yylex's copy, which left neither the start state
    // nor the line it began on: the same entry and separators.
    fast_mode(bp, &entry, &dropped);
  }
  return scan_fast<false>(bp, cp, s, entry, dropped);
}

}  // namespace

void scan_reset() {
  begin(SCAN_INITIAL);
  linenumber = 0;
}

Taken take_match(char *bp, char *cp, Row s) {
  for (;;) {
    s = run(cp, s);
    if (s < kScanSkipEnd) {
      cp = past_skip(cp, s);
      continue;
    }
    if (s < kScanEndOfBuffer) return ended(bp, cp, s);

    // The end mark, or a NUL of the data, read in row r.
    const Row r = s - kScanEndOfBuffer;
    ScanBuffer *b = yy_current_buffer;
    if (b->status == SB_NEW) scan_take_up(b);
    if (cp < b->chars + yy_n_chars) {
      s = yy_nxt[r + kScanDataNulClass];
      if (s >= kScanSkipEnd) return ended(bp, cp, s);
      ++cp;
      continue;
    }
    // The matcher's state survives the refill: only the text moves.
    const long long pending = cp - bp;
    const ScanRefillResult got = yy_get_next_buffer(bp, cp + 1);
    bp = got.token_start;
    switch (got.result) {  // GCOVR_EXCL_BR_LINE: the compiler's branch for a result outside the three
      case SCAN_CONTINUE:
        cp = bp + pending;
        s = r;
        break;
      case SCAN_END_OF_FILE:
        return {bp, nullptr, {}};
      case SCAN_LAST_MATCH:
        return ended(bp, yy_current_buffer->chars + yy_n_chars, kScanStopped + r / kScanClasses);
    }
  }
}

Taken take_initial_match(char *bp) { return take_match(bp, bp, yy_entry[SCAN_INITIAL]); }

// yylex's two copies of the fast loop each drop a constant set of
// separators, which saves a register: all of them, or on a line where
// IN_QUOTE matches as INITIAL, all but newlines.
int yylex(void) {
  Row entry = scan_fast_entry;
  char *cp;
  if (entry != kScanLookFirst) [[likely]] {
    cp = yy_c_buf_p;
    *cp = yy_hold_char;
  } else {
    // Set up first, or in IN_QUOTE, where each match looks at its line.
    unsigned char dropped;
    cp = resume();
    if (!fast_mode(cp, &entry, &dropped)) return scan_slowly(cp, cp, kFresh);
    if (dropped == kScanSeparator) return scan_fast<true>(cp, cp, kFresh, entry, kScanSeparator);
  }
  return scan_fast<true>(cp, cp, kFresh, entry, kAllSeparators);
}
