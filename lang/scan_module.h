// State and helpers shared by the scanner's translation units; nothing here
// leaves build/lexmod.o (the object is built with hidden visibility, and
// only the declarations of lang/lexmod.h are exported).
#pragma once

#include <limits.h>
#include <stddef.h>
#include <stdint.h>

#pragma GCC visibility push(default)
#include "lang/lexmod.h"
#pragma GCC visibility pop

// Everything below stays inside the object, so the compiler may reach it
// directly rather than through the global offset table.
#pragma GCC visibility push(hidden)

// A buffer the scanner makes for itself holds this many characters.
inline constexpr int kScanBufferSize = 16384;
// One block read asks for at most this many bytes.
inline constexpr int kScanReadSize = 8192;
// n_chars is an int and the matcher indexes chars[n_chars + 1].
inline constexpr unsigned kScanMaxCapacity = INT_MAX - 1;

// The capacity a full buffer grows to: twice the old one, or an eighth more
// once twice would leave the int range, never beyond kScanMaxCapacity.
// 0 when the buffer cannot grow.
static constexpr unsigned scan_grown_capacity(unsigned capacity) {
  unsigned long long twice = 2ull * capacity;
  unsigned long long grown = twice <= INT_MAX ? twice : capacity + capacity / 8ull;
  // Doubling leaves an empty buffer empty; yy_scan_string("") made one that
  // yyrestart may hand a stream.
  if (grown == 0) grown = 1;
  if (grown > kScanMaxCapacity) grown = kScanMaxCapacity;
  return grown > capacity ? static_cast<unsigned>(grown) : 0u;
}

// Results of the refill.
enum ScanRefill { SCAN_CONTINUE, SCAN_END_OF_FILE, SCAN_LAST_MATCH };

extern ScanBuffer *yy_current_buffer;
extern char *yy_c_buf_p;
extern int yy_n_chars;
extern char yy_hold_char;
extern int yy_init;
extern int yy_start;

// Whether yylex must set the scanner up first: before its first call, or
// while no buffer is current (yy_init || yy_current_buffer == nullptr, kept
// as one flag by scan_make_current and yylex's set-up).
extern bool scan_set_up_due;

// The row yylex's fast loop starts a match from: the entry of the current
// start state, or kScanLookFirst when yylex must look first (set-up due, a
// buffer newly current, or IN_QUOTE, where each match depends on its line).
// The scanner notes the entry again once it has looked.
inline constexpr size_t kScanLookFirst = ~size_t{0};
extern size_t scan_fast_entry;

// scan_origin less the address of the current buffer's first byte
// (scan_position.h): set again wherever either changes.
extern long long scan_origin;
extern long long scan_base;
static inline void scan_rebase() {
  const char *chars = yy_current_buffer != nullptr ? yy_current_buffer->chars : nullptr;
  scan_base = scan_origin - static_cast<long long>(reinterpret_cast<uintptr_t>(chars));
}

static inline void scan_make_current(ScanBuffer *b) {
  yy_current_buffer = b;
  scan_set_up_due = yy_init || b == nullptr;
  scan_fast_entry = kScanLookFirst;
  scan_rebase();
}

// The IN_QUOTE matcher's view of the line holding the token start, as
// offsets into the current buffer's chars: where the scan for it began, its
// newline (or the end of the text), and the line's last double quote (-1:
// none).  A refill shifts it with the text; anything that replaces the text
// forgets it.
struct ScanLine {
  bool known;
  long long start, end, last_quote;
};
extern ScanLine scan_line;

// Whether the locale's decimal point is ".", as it was when the current
// input was taken up (yy_load_buffer_state).
extern bool scan_c_point;

// yytext, yyleng and linenumber under the module's own names: aliases of
// the same storage, defined with them, and hidden, so that the scanner
// reaches them directly rather than through the global offset table.  Where
// the aliases are not defined, a translation unit uses one name of each,
// never both: the compiler takes two names there for two objects.
extern char *scan_text;
extern int scan_leng;
extern int scan_linenumber;

// Counts n newlines; linenumber stops at INT_MAX.
static inline void count_newlines(unsigned n) {
  const long long lines = static_cast<long long>(scan_linenumber) + n;
  scan_linenumber = lines < INT_MAX ? static_cast<int>(lines) : INT_MAX;
}

// Makes cp the scan position; its character is held, for the NUL that may
// end a token there.
static inline void set_position(char *cp) {
  yy_c_buf_p = cp;
  yy_hold_char = *cp;
}

[[noreturn]] void yy_fatal_error(const char *message);
void *yy_flex_alloc(size_t size);
void *yy_flex_realloc(void *p, size_t size);
void yy_flex_free(void *p);

// A buffer new to the matcher, at its first end mark: it keeps the count it
// holds and reads on from yyin.
void scan_take_up(ScanBuffer *b);

// The same, for a new buffer whose bytes from `from` up to `to` a match
// reads but the scanner passed without stepping (memchr): when a NUL lies
// among them, the matcher would have met it there.
void scan_take_up_at_nul(ScanBuffer *b, const char *from, const char *to);

// Makes a buffer of kScanBufferSize on stream the current one, when there is
// none; a buffer made so before, unreachable by then, is freed.
void scan_make_own_buffer(FILE *stream);

// Moves the pending text (token_start up to the position just past the end
// mark) to the front and reads on.  Gives the result and where the token
// starts now: chars, unless the buffer is over memory and nothing moved.
struct ScanRefillResult {
  ScanRefill result;
  char *token_start;
};
ScanRefillResult yy_get_next_buffer(char *token_start, char *position);

#pragma GCC visibility pop
