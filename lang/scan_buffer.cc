// The scanner's input buffers: creation, restart, switching, memory
// buffers, and the refill at the end of the buffered text.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lang/exit_status.h"
#include "lang/scan_module.h"
#include "lang/scan_number.h"
#include "lang/scan_position.h"
#include "lang/scan_rules.h"

// Feeds the scanner's matcher with text from a stream or from memory. The globals yy_n_chars,
// yy_c_buf_p, yy_hold_char and yyin describe the current buffer while it is scanned;
// yy_switch_to_buffer saves the count and position in the outgoing ScanBuffer, and
// yy_load_buffer_state fills the globals from the incoming one. Buffered text ends in two NULs,
// and yy_get_next_buffer is called with a position just past the first, to keep the unfinished
// token and read on behind it. A change of scan_origin or of the current buffer's chars has to be
// followed by scan_rebase, or scan_base goes stale.
FILE *yyin = nullptr;
FILE *yyout = nullptr;
char *yytext = nullptr;
int yyleng = 0;
int linenumber = 0;
extern char *scan_text __attribute__((alias("yytext")));
extern int scan_leng __attribute__((alias("yyleng")));
extern int scan_linenumber __attribute__((alias("linenumber")));

ScanBuffer *yy_current_buffer = nullptr;
char *yy_c_buf_p = nullptr;
int yy_n_chars = 0;
char yy_hold_char = 0;
int yy_init = 1;
int yy_start = 0;
bool scan_set_up_due = true;
size_t scan_fast_entry = kScanLookFirst;

ScanLine scan_line = {false, 0, 0, -1};
bool scan_c_point = true;

// Number of input bytes already dropped from the front of the buffer, so scan_origin plus an
// offset into chars is a position in the input.
long long scan_origin = 0;
long long scan_base = 0;

void (*scan_fatal_hook)(const char *message) = nullptr;

long long scan_held_from() { return scan_origin; }

// yy_start holds 1 + 2 * condition, so its initial 0 matches no condition.
bool scan_in_quote() { return yy_start == 1 + 2 * SCAN_IN_QUOTE; }

bool scan_after_quoted_body() { return yy_start == 1 + 2 * SCAN_END_QUOTE; }

// The buffer the scanner made for itself.  Once another buffer has replaced
// it as current and been deleted, nothing can reach it any more.
static ScanBuffer *own_buffer = nullptr;

// Does not return: even when the hook comes back, the message is printed and the process exits.
void yy_fatal_error(const char *message) {
  if (scan_fatal_hook != nullptr) scan_fatal_hook(message);
  fprintf(stderr, "%s\n", message);
  exit(EXIT_INTERNAL);
}

void *yy_flex_alloc(size_t size) { return malloc(size); }
void *yy_flex_realloc(void *p, size_t size) { return realloc(p, size); }
void yy_flex_free(void *p) { free(p); }

// Clears only the flag; the offsets stay stale until the next line is noted.
static void forget_line() { scan_line.known = false; }

void yy_load_buffer_state(void) {
  forget_line();
  scan_c_point = scan_point_is_c();
  ScanBuffer *b = yy_current_buffer;
  if (b == nullptr) return;
  yy_n_chars = b->n_chars;
  yytext = b->cursor;
  set_position(b->cursor);
  yyin = b->stream;
}

void yy_flush_buffer(ScanBuffer *b) {
  if (b == nullptr) return;
  b->n_chars = 0;
  // Both end marks must stand at the front, or the matcher would run into the old text.
  b->chars[0] = 0;
  b->chars[1] = 0;
  b->cursor = b->chars;
  b->at_line_start = 1;
  b->status = SB_NEW;
  if (b == yy_current_buffer) yy_load_buffer_state();
}

void yy_init_buffer(ScanBuffer *b, FILE *stream) {
  if (b == nullptr) return;
  yy_flush_buffer(b);
  b->stream = stream;
  b->refill = 1;
  b->interactive = 0;
}

ScanBuffer *yy_create_buffer(FILE *stream, int size) {
  // A zero capacity could never grow, and chars needs size + 2 bytes.
  if (size <= 0 || static_cast<unsigned>(size) > kScanMaxCapacity)
    yy_fatal_error("bad buffer size in yy_create_buffer()");
  auto *b = static_cast<ScanBuffer *>(yy_flex_alloc(sizeof(ScanBuffer)));
  if (b == nullptr) yy_fatal_error("out of dynamic memory in yy_create_buffer()");
  b->capacity = static_cast<unsigned>(size);
  b->chars = static_cast<char *>(yy_flex_alloc(static_cast<size_t>(size) + 2));
  if (b->chars == nullptr) yy_fatal_error("out of dynamic memory in yy_create_buffer()");
  b->owns_chars = 1;
  yy_init_buffer(b, stream);
  return b;
}

void yy_delete_buffer(ScanBuffer *b) {
  if (b == nullptr) return;
  // Done before the memory is freed, so that no global buffer pointer refers to it and yylex sees
  // that set-up is due.
  if (b == yy_current_buffer) scan_make_current(nullptr);
  if (b->owns_chars) yy_flex_free(b->chars);
  yy_flex_free(b);
}

void scan_take_up(ScanBuffer *b) {
  yy_n_chars = b->n_chars;
  // The stream comes from yyin, not the reverse, so a yyin assigned after the buffer was loaded
  // takes effect here.
  b->stream = yyin;
  b->status = SB_NORMAL;
}

void scan_take_up_at_nul(ScanBuffer *b, const char *from, const char *to) {
  if (memchr(from, 0, static_cast<size_t>(to - from)) != nullptr) scan_take_up(b);
}

void scan_make_own_buffer(FILE *stream) {
  ScanBuffer *orphan = own_buffer;
  own_buffer = yy_create_buffer(stream, kScanBufferSize);
  scan_make_current(own_buffer);
  if (orphan != nullptr) yy_delete_buffer(orphan);
}

void yyrestart(FILE *stream) {
  scan_origin = 0;
  if (yy_current_buffer == nullptr) scan_make_own_buffer(yyin);
  yy_init_buffer(yy_current_buffer, stream);
  // The flush inside yy_init_buffer loaded the buffer's previous stream into yyin; this second
  // load puts the new one there.
  yy_load_buffer_state();
  scan_rebase();
}

void yy_switch_to_buffer(ScanBuffer *b) {
  if (b == yy_current_buffer) return;
  if (yy_current_buffer != nullptr) {
    *yy_c_buf_p = yy_hold_char;
    // Saved only after the held character is back in place of the token's terminator, so the text
    // is whole when this buffer is resumed.
    yy_current_buffer->cursor = yy_c_buf_p;
    yy_current_buffer->n_chars = yy_n_chars;
  }
  scan_make_current(b);
  yy_load_buffer_state();
}

ScanBuffer *yy_scan_buffer(char *base, unsigned size) {
  // The caller's size counts the two end marks: "abc" needs size 5, with NULs at 3 and 4, and
  // gives n_chars 3.
  if (base == nullptr || size < 2 || base[size - 2] != 0 || base[size - 1] != 0) return nullptr;
  if (size - 2 > static_cast<unsigned>(INT_MAX)) return nullptr;
  auto *b = static_cast<ScanBuffer *>(yy_flex_alloc(sizeof(ScanBuffer)));
  if (b == nullptr) yy_fatal_error("out of dynamic memory in yy_scan_buffer()");
  b->capacity = size - 2;
  b->n_chars = static_cast<int>(size - 2);
  b->chars = b->cursor = base;
  // The caller keeps the memory: it is neither freed with the buffer nor grown by a refill.
  b->owns_chars = 0;
  b->stream = nullptr;
  b->interactive = 0;
  b->at_line_start = 1;
  b->refill = 0;
  b->status = SB_NEW;
  yy_switch_to_buffer(b);
  return b;
}

ScanBuffer *yy_scan_bytes(const char *bytes, int length) {
  if (length < 0) yy_fatal_error("bad buffer in yy_scan_bytes()");
  size_t size = static_cast<size_t>(length) + 2;
  auto *copy = static_cast<char *>(yy_flex_alloc(size));
  if (copy == nullptr) yy_fatal_error("out of dynamic memory in yy_scan_bytes()");
  if (length > 0) memcpy(copy, bytes, static_cast<size_t>(length));
  copy[length] = 0;
  copy[static_cast<size_t>(length) + 1] = 0;
  ScanBuffer *b = yy_scan_buffer(copy, static_cast<unsigned>(size));
  if (b == nullptr) yy_fatal_error("bad buffer in yy_scan_bytes()");  // GCOVR_EXCL_BR_LINE: the copy has its end marks and an int's length
  // Set last, since yy_scan_buffer marks the memory as the caller's; from here yy_delete_buffer
  // frees the copy.
  b->owns_chars = 1;
  return b;
}

ScanBuffer *yy_scan_string(const char *text) {
  size_t length = strlen(text);
  if (length > static_cast<size_t>(INT_MAX)) yy_fatal_error("bad buffer in yy_scan_bytes()");
  return yy_scan_bytes(text, static_cast<int>(length));
}

ScanRefillResult yy_get_next_buffer(char *token_start, char *position) {
  ScanBuffer *b = yy_current_buffer;
  char *chars = b->chars;
  if (position > chars + yy_n_chars + 1)
    yy_fatal_error("fatal flex scanner internal error--end of buffer missed");
  // Memory text has nothing to read on from. A distance of 1 means that only the end mark was
  // passed; more means a last token is still to be matched.
  if (!b->refill) return {position - token_start == 1 ? SCAN_END_OF_FILE : SCAN_LAST_MATCH, token_start};

  // The 1 leaves out the end mark, which the new text overwrites.
  int pending = static_cast<int>(position - token_start - 1);
  if (token_start != chars) {
    memmove(chars, token_start, static_cast<size_t>(pending));
    long long shift = token_start - chars;
    // The dropped bytes move into scan_origin, so input positions stay the same; the noted line's
    // offsets fall by as much. A last quote before the token may turn negative, which still
    // compares as lying before it.
    scan_origin += shift;
    scan_line.start -= shift;
    scan_line.end -= shift;
    if (scan_line.last_quote >= 0) scan_line.last_quote -= shift;
  }

  // An earlier read met the end with text pending; the stream is not read again for it.
  if (b->status == SB_EOF_PENDING) {
    yy_n_chars = b->n_chars = 0;
  } else {
    long long room = static_cast<long long>(b->capacity) - pending - 1;
    // One growth may not be enough: from capacity 0 with nothing pending, room goes -1, 0, 1 as
    // capacity goes 0, 1, 2. A full 16384 with 16383 pending grows to 32768, leaving room 16384,
    // which is then cut to 8192.
    while (room <= 0) {
      unsigned grown = b->owns_chars ? scan_grown_capacity(b->capacity) : 0u;
      if (grown == 0) yy_fatal_error("fatal error - scanner input buffer overflow");
      // The pending text is already at the front, so realloc carries it along.
      chars = static_cast<char *>(yy_flex_realloc(b->chars, static_cast<size_t>(grown) + 2));
      if (chars == nullptr) yy_fatal_error("fatal error - scanner input buffer overflow");
      b->chars = chars;
      b->capacity = grown;
      room = static_cast<long long>(grown) - pending - 1;
    }
    if (room > kScanReadSize) room = kScanReadSize;
    size_t got = fread(chars + pending, 1, static_cast<size_t>(room), yyin);
    // A read that delivered some bytes before failing is still scanned.
    if (got == 0 && ferror(yyin)) yy_fatal_error("input in flex scanner failed");
    yy_n_chars = b->n_chars = static_cast<int>(got);
  }

  ScanRefill result = SCAN_CONTINUE;
  if (yy_n_chars == 0) {
    if (pending == 0) {
      result = SCAN_END_OF_FILE;
      // Nothing is pending: the end of the input is where the buffer starts.
      const long long end = scan_origin;
      // A buffer is current, so the restart reuses it and chars stays valid. It resets scan_origin
      // to 0, hence the copy put back afterwards.
      yyrestart(yyin);
      scan_origin = end;
    } else {
      result = SCAN_LAST_MATCH;
      b->status = SB_EOF_PENDING;
    }
  }
  // Until here the count covers only the bytes just read. With 3 pending and 8192 read it becomes
  // 8195, and the end marks go to 8195 and 8196.
  yy_n_chars += pending;
  b->n_chars = yy_n_chars;
  chars[yy_n_chars] = 0;
  chars[yy_n_chars + 1] = 0;
  yytext = chars;
  // Needed even if nothing was shifted, as growing may have moved chars.
  scan_rebase();
  return {result, chars};
}
