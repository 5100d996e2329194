// yylex: longest match, earliest rule on ties, over the generated automaton.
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

inline int accepted(Row row) { return yy_accept[row]; }

int end_of_input(char *token_start) {
  yytext = yy_c_buf_p = token_start;
  yyleng = 0;
  yy_hold_char = *token_start;
  return 0;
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
      yy_n_chars = b->n_chars;
      b->stream = yyin;
      b->status = SB_NORMAL;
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

}  // namespace

int yylex(void) {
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

  char *cp = yy_c_buf_p;
  *cp = yy_hold_char;
  int start = (yy_start - 1) >> 1;
  for (;;) {
    char *bp = cp;
    Row s, last_s;
    char *last_p;
    int rule;

    // IN_QUOTE has INITIAL's rules and the quoted body, which reaches the
    // line's last quote: match INITIAL's rules and compare with that
    // instead of reading the line once per token.
    long long quoted_length = 0;
    if (start == SCAN_IN_QUOTE) {
      ScanRefillResult line = find_line(bp);
      bp = line.token_start;
      if (line.result == SCAN_END_OF_FILE) return end_of_input(bp);
      cp = bp;
      long long at = bp - yy_current_buffer->chars;
      if (scan_line.last_quote >= at) quoted_length = scan_line.last_quote - at + 1;
      // INITIAL's match stops before the next quote once its first byte
      // leads to a state that reads none: the quoted body is longer.
      if (quoted_length >= 2) {
        unsigned char c = yy_ec[static_cast<unsigned char>(*bp)];
        Row first = yy_nxt[Row{yy_entry[SCAN_INITIAL]} + c];
        if (c != 0 && !yy_reads_quote[first / kScanClasses]) {
          rule = kScanQuotedBodyRule;
          cp = bp + quoted_length;
          goto take_rule;
        }
      }
    }

    s = yy_entry[start == SCAN_IN_QUOTE ? SCAN_INITIAL : start];
    last_s = kScanJam;
    last_p = cp;

  match:
    for (;;) {
      // After a skip or a NUL, s may stop the loop before its first step.
      if (s < kScanLiveEnd) {
        do {
          if (s < kScanLiveAcceptingEnd) {
            last_s = s;
            last_p = cp;
          }
          s = yy_nxt[s + yy_ec[static_cast<unsigned char>(*cp)]];
          ++cp;
        } while (s < kScanLiveEnd);
      }
      if (s == kScanJam) {
        s = last_s;
        cp = last_p;
        goto decide;
      }
      if (s >= kScanSkipEnd) break;
      // A skip state: everything but one byte (and the end mark) loops.
      char *end = yy_current_buffer->chars + yy_n_chars;
      unsigned char exit_byte = yy_skip_byte[(s - kScanLiveEnd) / kScanClasses];
      auto *hit = static_cast<char *>(memchr(cp, exit_byte, static_cast<size_t>(end - cp)));
      cp = hit ? hit : end;
      if (accepted(s)) {
        last_s = s;
        last_p = cp;
      }
      s = yy_nxt[s + yy_ec[static_cast<unsigned char>(*cp)]];
      ++cp;
    }

    if (s >= kScanEndOfBuffer) {
      // The end mark, or a NUL of the data: s tells the state it was read in.
      Row before = s - kScanEndOfBuffer;
      ScanBuffer *b = yy_current_buffer;
      if (b->status == SB_NEW) {
        yy_n_chars = b->n_chars;
        b->stream = yyin;
        b->status = SB_NORMAL;
      }
      if (cp <= b->chars + yy_n_chars) {
        --cp;
        if (accepted(before)) {
          last_s = before;
          last_p = cp;
        }
        Row t = yy_nxt[before + kScanDataNulClass];
        if (t != kScanJam) {
          s = t;
          ++cp;
          goto match;
        }
        s = before;
      } else {
        // The matcher's state survives the refill: only the text moves.
        long long pending = cp - bp - 1;
        long long last_at = last_p - bp;
        ScanRefillResult r = yy_get_next_buffer(bp, cp);
        bp = r.token_start;
        switch (r.result) {
          case SCAN_CONTINUE:
            cp = bp + pending;
            last_p = bp + last_at;
            s = before;
            goto match;
          case SCAN_END_OF_FILE:
            return end_of_input(bp);
          case SCAN_LAST_MATCH:
            cp = yy_current_buffer->chars + yy_n_chars;
            last_p = bp + last_at;
            s = before;
            break;
        }
      }
    }

  decide:
    rule = accepted(s);
    if (rule == 0) {
      cp = last_p;
      rule = accepted(last_s);
    }
    if (quoted_length > 0) {
      long long length = cp - bp;
      if (quoted_length > length || (quoted_length == length && kScanQuotedBodyRule < rule)) {
        rule = kScanQuotedBodyRule;
        cp = bp + quoted_length;
      }
    }
  take_rule:
    if (rule == 0) yy_fatal_error("fatal flex scanner internal error--no action found");
    const ScanRuleAction act = yy_rule_action[rule];
    cp -= act.give_back;

    // Text that is dropped needs no terminating NUL: the next match starts
    // right here.
    if (act.action == ACT_SKIP) continue;
    if (act.action == ACT_NEWLINE) {
      if (linenumber < INT_MAX) ++linenumber;
      continue;
    }

    yytext = bp;
    yyleng = static_cast<int>(cp - bp);
    yy_hold_char = *cp;
    *cp = 0;
    yy_c_buf_p = cp;

    switch (act.action) {
      case ACT_TOKEN:
        return act.token;
      case ACT_QUOTED_BODY:
        yylval.sval = yytext;
        yy_start = start_code(SCAN_END_QUOTE);
        return act.token;
      case ACT_INTEGER:
        yylval.ival = scan_integer_value(yytext);
        return act.token;
      case ACT_REAL:
        yylval.dval = scan_real_value(yytext);
        return act.token;
      case ACT_WORD:
        yylval.sval = yytext;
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
    // yyerror may have switched buffers: go on from the module's state.
    cp = yy_c_buf_p;
    *cp = yy_hold_char;
    start = (yy_start - 1) >> 1;
  }
}
