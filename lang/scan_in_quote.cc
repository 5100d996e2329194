// The IN_QUOTE strategy.  IN_QUOTE has INITIAL's rules and the quoted body,
// [^\n]*\", which reaches the line's last quote: rather than read the line
// once per token, the scanner notes where the line ends and its last quote,
// matches INITIAL's rules and compares the match with the quoted body.
#include <string.h>

#include "lang/scan_match.h"

namespace {

// Makes sure the buffer holds the line from token_start through its newline
// (or the end of the input), refilling as the IN_QUOTE automaton would when
// its quoted-body rule reads to the end of the line, and notes the line's
// last quote.  Gives where the token starts now, and SCAN_END_OF_FILE when
// there is no text left.
ScanRefillResult find_line(char *token_start) {
  ScanBuffer *b = yy_current_buffer;
  long long at = token_start - b->chars;
  if (scan_line.known && at >= scan_line.start && at <= scan_line.end) return {SCAN_CONTINUE, token_start};  // GCOVR_EXCL_BR_LINE: a noted line begins at a token start; later tokens start after it (a refill moves it with the text, a new buffer forgets it)
  char *from = token_start;
  char *line_end;
  for (;;) {
    b = yy_current_buffer;
    char *end = b->chars + yy_n_chars;
    line_end = static_cast<char *>(memchr(from, '\n', static_cast<size_t>(end - from)));
    if (line_end != nullptr) break;
    if (b->status == SB_NEW) {
      scan_take_up(b);
      if (end + 1 <= b->chars + yy_n_chars) {  // the mark was a NUL of the data after all  // GCOVR_EXCL_BR_LINE: a buffer's count is taken up when it is made current; only a caller raising a new buffer's n_chars after that makes the mark data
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
  if (yy_current_buffer->status == SB_NEW) scan_take_up_at_nul(yy_current_buffer, token_start, line_end);
  char *chars = yy_current_buffer->chars;
  auto *quote = static_cast<char *>(memrchr(token_start, '"', static_cast<size_t>(line_end - token_start)));
  scan_line = {true, token_start - chars, line_end - chars, quote ? quote - chars : -1};
  return {SCAN_CONTINUE, token_start};
}

}  // namespace

Taken match_in_quote(char *cp) {
  ScanRefillResult line = find_line(cp);
  char *bp = line.token_start;
  if (line.result == SCAN_END_OF_FILE) return {bp, nullptr, {}};
  const long long at = bp - yy_current_buffer->chars;
  const long long quoted_length = scan_line.last_quote >= at ? scan_line.last_quote - at + 1 : 0;
  char *const last_quote = bp + quoted_length - 1;
  // INITIAL's match stops before the next quote once its first byte leads
  // to a state that reads none: the quoted body is longer.
  if (quoted_length >= 2 && yy_quote_free_start[static_cast<unsigned char>(*bp)])
    return {bp, last_quote + kScanQuotedBody.shift, kScanQuotedBody};
  Taken t = take_initial_match(bp);
  if (t.end == nullptr) return t;
  bp = t.bp;  // a refill may have moved the text
  const long long length = t.end - bp + t.how.give_back;
  if (quoted_length > length || (quoted_length == length && kScanQuotedBody.rule < t.how.rule))  // GCOVR_EXCL_BR_LINE: on a tie the quoted body wins: the INITIAL rules that can end on a quote (comment, unrecognized character) come after it
    return {bp, bp + quoted_length - 1 + kScanQuotedBody.shift, kScanQuotedBody};
  return t;
}
