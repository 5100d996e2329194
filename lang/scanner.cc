// yylex: longest match, earliest rule on ties, over the generated automaton.
//
// yylex itself takes the common case: matches in INITIAL or END_QUOTE (or on
// an IN_QUOTE line with no quote ahead) that end in the tight loop.  It
// calls nothing there, so the compiler keeps it free of saved registers;
// whatever else comes (refills, NULs of the data, skip states, IN_QUOTE,
// actions that return no token) goes on in scan_on.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lang/scan_module.h"
#include "lang/scan_number.h"
#include "lang/scan_tables.h"

namespace {

constexpr int start_code(ScanStartState s) { return 1 + 2 * s; }

// States are rows of yy_nxt; held in a full register while matching.
using Row = size_t;

int end_of_input(char *token_start) {
  yytext = yy_c_buf_p = token_start;
  yyleng = 0;
  yy_hold_char = *token_start;
  return 0;
}

// A buffer new to the matcher, at its first end mark: it keeps the count it
// holds and reads on from yyin.
void take_up(ScanBuffer *b) {
  yy_n_chars = b->n_chars;
  b->stream = yyin;
  b->status = SB_NORMAL;
}

// Makes sure the buffer holds the line from token_start through its newline
// (or the end of the input), refilling as the IN_QUOTE automaton would when
// its quoted-body rule reads to the end of the line, and notes the line's
// last quote.  Gives where the token starts now, and SCAN_END_OF_FILE when
// there is no text left.
ScanRefillResult find_line(char *token_start) {
  ScanBuffer *b = yy_current_buffer;
  long long at = token_start - b->chars;
  if (scan_line.known && at >= scan_line.start && at <= scan_line.end) return {SCAN_CONTINUE, token_start};
  char *from = token_start;
  char *line_end;
  for (;;) {
    b = yy_current_buffer;
    char *end = b->chars + yy_n_chars;
    line_end = static_cast<char *>(memchr(from, '\n', static_cast<size_t>(end - from)));
    if (line_end != nullptr) break;
    if (b->status == SB_NEW) {
      take_up(b);
      if (end + 1 <= b->chars + yy_n_chars) {  // the mark was a NUL of the data after all
        from = end + 1;
        continue;
      }
    }
    long long pending = end - token_start;
    ScanRefillResult r = yy_get_next_buffer(token_start, end + 1);
    token_start = r.token_start;
    if (r.result == SCAN_END_OF_FILE) return r;
    if (r.result == SCAN_LAST_MATCH) {
      line_end = yy_current_buffer->chars + yy_n_chars;
      break;
    }
    from = token_start + pending;
  }
  char *chars = yy_current_buffer->chars;
  auto *quote = static_cast<char *>(memrchr(token_start, '"', static_cast<size_t>(line_end - token_start)));
  scan_line = {true, token_start - chars, line_end - chars, quote ? quote - chars : -1};
  return {SCAN_CONTINUE, token_start};
}

// The first call, or a call after the current buffer was deleted.
[[gnu::cold, gnu::noinline]] void set_up() {
  if (yy_init) {
    yy_init = 0;
    if (yy_start == 0) yy_start = start_code(SCAN_INITIAL);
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
}

inline Row step(Row s, const char *p) { return yy_nxt[s + yy_ec[static_cast<unsigned char>(*p)]]; }

// The tight loop: steps from s while the state reached goes on reading.
// Gives the state that stopped it, cp at the byte that led there.  scangen
// makes sure that every state a match reaches from an entry accepts, so a
// match ends in the state read last: no last accepting pair to keep.
[[gnu::always_inline]] inline Row run(char *&cp, Row s) {
  for (;;) {
    s = step(s, cp);
    if (s >= kScanLiveEnd) return s;
    ++cp;
  }
}

// A state with no transition on the byte: the token ends before it.
inline bool stopped(Row s) { return s >= kScanStopped && s < kScanEndOfBuffer; }
// A state nothing can extend: the token ends after the byte.
inline bool terminal(Row s) { return s >= kScanSkipEnd && s < kScanRowsEnd; }

// Where a match ended: the token's start and end, and the state it ended
// in; no end (null) at the end of the input.
struct Ended {
  char *bp, *cp;
  Row s;
};

// A match taken: the token's bounds, the give-back applied, and its action;
// no end (null) at the end of the input.
struct Taken {
  char *bp, *cp;
  ScanRuleAction act;
};

// Out of line: its registers would otherwise be saved on every call.
[[gnu::noinline]] double real_value(const char *text) { return scan_real_value(text, scan_c_point); }

// The rest of a match that met a skip state, the end mark or a NUL of the
// data, from state s with the position past the byte that led there.
[[gnu::noinline]] Ended finish_match(char *bp, char *cp, Row s) {
  for (;;) {
    if (s < kScanLiveEnd) {
      do s = step(s, cp++);
      while (s < kScanLiveEnd);
    } else if (s < kScanSkipEnd) {
      // A skip state: everything but one byte (and the end mark) loops.
      char *end = yy_current_buffer->chars + yy_n_chars;
      unsigned char exit_byte = yy_skip_byte[(s - kScanLiveEnd) / kScanClasses];
      auto *hit = static_cast<char *>(memchr(cp, exit_byte, static_cast<size_t>(end - cp)));
      cp = hit ? hit : end;
      s = step(s, cp++);
    } else if (s < kScanRowsEnd) {
      return {bp, cp, s};
    } else if (s < kScanEndOfBuffer) {
      return {bp, cp - 1, s - kScanStopped};
    } else {
      // The end mark, or a NUL of the data: s tells the state it was read in.
      s -= kScanEndOfBuffer;
      ScanBuffer *b = yy_current_buffer;
      if (b->status == SB_NEW) take_up(b);
      if (cp <= b->chars + yy_n_chars) {
        --cp;
        Row t = yy_nxt[s + kScanDataNulClass];
        if (t >= kScanStopped) return {bp, cp, s};
        s = t;
        ++cp;
      } else {
        // The matcher's state survives the refill: only the text moves.
        long long pending = cp - bp - 1;
        ScanRefillResult r = yy_get_next_buffer(bp, cp);
        bp = r.token_start;
        switch (r.result) {
          case SCAN_CONTINUE:
            cp = bp + pending;
            break;
          case SCAN_END_OF_FILE:
            return {bp, nullptr, s};
          case SCAN_LAST_MATCH:
            return {bp, yy_current_buffer->chars + yy_n_chars, s};
        }
      }
    }
  }
}

// One match from the entry row s at cp.
[[gnu::always_inline]] inline Ended match(char *cp, Row s) {
  char *bp = cp;
  s = run(cp, s);
  if (stopped(s)) [[likely]]
    return {bp, cp, s - kScanStopped};
  if (terminal(s)) return {bp, cp + 1, s};
  return finish_match(bp, cp + 1, s);
}

// A match in IN_QUOTE, dropped text and newlines taken in passing.
// IN_QUOTE has INITIAL's rules and the quoted body, which reaches the
// line's last quote: INITIAL's rules are matched and compared with that
// instead of reading the line once per token.
[[gnu::noinline]] Taken match_in_quote(char *cp) {
  for (;;) {
    ScanRefillResult line = find_line(cp);
    char *bp = line.token_start;
    if (line.result == SCAN_END_OF_FILE) return {bp, nullptr, {}};
    long long at = bp - yy_current_buffer->chars;
    long long quoted_length = scan_line.last_quote >= at ? scan_line.last_quote - at + 1 : 0;
    int rule;
    // INITIAL's match stops before the next quote once its first byte
    // leads to a state that reads none: the quoted body is longer.
    unsigned char c = yy_ec[static_cast<unsigned char>(*bp)];
    if (quoted_length >= 2 && c != 0 && !yy_reads_quote[yy_nxt[Row{yy_entry[SCAN_INITIAL]} + c] / kScanClasses]) {
      rule = kScanQuotedBodyRule;
      cp = bp + quoted_length;
    } else {
      Ended e = match(bp, yy_entry[SCAN_INITIAL]);
      bp = e.bp;
      if (e.cp == nullptr) return {bp, nullptr, {}};
      cp = e.cp;
      rule = yy_accept[e.s];
      long long length = cp - bp;
      if (quoted_length > length || (quoted_length == length && kScanQuotedBodyRule < rule)) {
        rule = kScanQuotedBodyRule;
        cp = bp + quoted_length;
      }
    }
    const ScanRuleAction act = yy_rule_action[rule];
    if (act.action == ACT_NEWLINE) {
      if (linenumber < INT_MAX) ++linenumber;
    } else if (act.action != ACT_SKIP) {
      return {bp, cp - act.give_back, act};
    }
  }
}

// Whether the token at cp, in IN_QUOTE, lies on the line find_line noted
// and no quote follows on it: then up to the newline IN_QUOTE matches
// exactly as INITIAL does.
inline bool quote_free_line(const char *cp) {
  long long at = cp - yy_current_buffer->chars;
  return scan_line.known && at >= scan_line.start && at <= scan_line.end && scan_line.last_quote < at;
}

// What an action that returns no token gives.
constexpr int kNoToken = -1;

[[gnu::noinline]] int scan_on();

// Terminates the token in place and runs its action.  Without a token to
// return, the scan goes on through scan_on, or, in scan_on itself
// (kLooping), kNoToken tells it to.
template <bool kLooping>
[[gnu::always_inline]] inline int act_on(char *bp, char *cp, ScanRuleAction act) {
  yytext = bp;
  yyleng = static_cast<int>(cp - bp);
  yy_hold_char = *cp;
  *cp = 0;
  yy_c_buf_p = cp;

  // The common kinds first, in the order of their frequency in
  // configurations.
  if (act.action == ACT_TOKEN) return act.token;
  if (act.action == ACT_INTEGER) {
    yylval.ival = scan_integer_value(bp, yyleng);
    return act.token;
  }
  if (act.action == ACT_REAL) {
    yylval.dval = real_value(bp);
    return FLOAT;  // a constant: nothing to keep across the call
  }
  switch (act.action) {
    case ACT_WORD:
      yylval.sval = yytext;
      return act.token;
    case ACT_QUOTED_BODY:
      yylval.sval = yytext;
      yy_start = start_code(SCAN_END_QUOTE);
      return act.token;
    case ACT_OPEN_QUOTE:
      yy_start = start_code(SCAN_IN_QUOTE);
      break;
    case ACT_CLOSE_QUOTE:
      yy_start = start_code(SCAN_INITIAL);
      break;
    case ACT_UNRECOGNIZED:
      yyerror("Unrecognized token");
      break;
    default:
      yy_fatal_error("fatal flex scanner internal error--no action found");
  }
  if (kLooping) return kNoToken;
  return scan_on();
}

// Takes matches from cp up to one that acts, whatever they meet.
[[gnu::noinline]] int scan_step(char *cp) {
  char *bp;
  ScanRuleAction act;
  const int code = yy_start;
  if (code != start_code(SCAN_IN_QUOTE)) {
    const Row entry = yy_entry[static_cast<unsigned>(code) >> 1];
    for (;;) {
      Ended e = match(cp, entry);
      bp = e.bp;
      if (e.cp == nullptr) return end_of_input(bp);
      act = yy_rule_action[yy_accept[e.s]];
      cp = e.cp;
      // Text that is dropped needs no terminating NUL: the next match
      // starts right here.
      if (act.action == ACT_SKIP) continue;
      if (act.action != ACT_NEWLINE) break;
      if (linenumber < INT_MAX) ++linenumber;
    }
    cp -= act.give_back;
  } else {
    Taken t = match_in_quote(cp);
    bp = t.bp;
    if (t.cp == nullptr) return end_of_input(bp);
    cp = t.cp;
    act = t.act;
  }
  return act_on<true>(bp, cp, act);
}

// The matches from the module's state up to one that returns a token, with
// everything the tight loop leaves: refills, NULs of the data, skip states
// and IN_QUOTE.
int scan_on() {
  for (;;) {
    // yyerror may have switched buffers: each step goes on from the
    // module's state.
    char *cp = yy_c_buf_p;
    *cp = yy_hold_char;
    int token = scan_step(cp);
    if (token != kNoToken) return token;
  }
}

// Goes on with a match that left the tight loop in state s, the position
// past the byte that led there; then as scan_on.
[[gnu::noinline]] int scan_resume(char *bp, char *cp, Row s) {
  Ended e = finish_match(bp, cp, s);
  if (e.cp == nullptr) return end_of_input(e.bp);
  const ScanRuleAction act = yy_rule_action[yy_accept[e.s]];
  if (act.action == ACT_SKIP || act.action == ACT_NEWLINE) {
    if (act.action == ACT_NEWLINE && linenumber < INT_MAX) ++linenumber;
    yy_c_buf_p = e.cp;
    yy_hold_char = *e.cp;
    return scan_on();
  }
  int token = act_on<true>(e.bp, e.cp - act.give_back, act);
  return token != kNoToken ? token : scan_on();
}

}  // namespace

int yylex(void) {
  if (yy_init || yy_current_buffer == nullptr) [[unlikely]]
    set_up();

  char *cp = yy_c_buf_p;
  *cp = yy_hold_char;
  const int code = yy_start;
  // In IN_QUOTE, only up to the newline of a line with no quote ahead.
  bool to_newline = false;
  Row entry;
  if (code != start_code(SCAN_IN_QUOTE)) [[likely]] {
    entry = yy_entry[static_cast<unsigned>(code) >> 1];
  } else if (quote_free_line(cp)) {
    entry = yy_entry[SCAN_INITIAL];
    to_newline = true;
  } else {
    return scan_on();
  }
  for (;;) {
    char *bp = cp;
    Row s = run(cp, entry);
    if (stopped(s)) [[likely]] {
      s -= kScanStopped;  // the stopping byte starts the next match
    } else if (terminal(s)) {
      ++cp;
    } else {
      return scan_resume(bp, cp + 1, s);
    }
    // Text that is dropped needs no terminating NUL: the next match starts
    // right here.
    const unsigned char kind = yy_accept_action[s];
    if (kind == ACT_SKIP) continue;
    if (kind == ACT_NEWLINE) {
      if (linenumber < INT_MAX) ++linenumber;
      if (!to_newline) continue;
      yy_c_buf_p = cp;
      yy_hold_char = *cp;
      return scan_on();
    }
    const ScanRuleAction act = yy_rule_action[yy_accept[s]];
    return act_on<false>(bp, cp - act.give_back, act);
  }
}
