// What the scanner tells a program that links its objects directly (not
// build/lexmod.o, which keeps these symbols inside): where the current
// token lies in its stream, its start state, and a hook for fatal errors.
#pragma once

#include <cstdint>

#include "lang/lexmod.h"

#pragma GCC visibility push(hidden)

// The stream offset of the current buffer's first byte: 0 at a restart,
// moved on by what a refill drops from the front.
extern long long scan_origin;
extern ScanBuffer *yy_current_buffer;
// scan_origin less the address of the current buffer's first byte: a
// token's stream offset is then yytext's address plus it.
extern long long scan_base;

// The stream offset of yytext's first byte, counted from the last
// yyrestart (parsefile restarts for every stream); meaningful for the
// buffer that yyrestart filled.  In line: a reader of positions asks it of
// every token.
inline long long scan_token_offset() {
  // yytext is set wherever a buffer becomes current: only the first test can hold.
  if (yy_current_buffer == nullptr || yytext == nullptr) return scan_origin;  // GCOVR_EXCL_BR_LINE: see above
  return scan_base + static_cast<long long>(reinterpret_cast<uintptr_t>(yytext));
}

// The stream offset of the first byte the scanner still holds (its
// buffer's first): what it may yet match or give as a token begins there.
// During a read of its stream, the bytes before it are done with.
long long scan_held_from();

// Whether the scanner is inside a quote opened on an earlier token, so
// that the next token is read as the quoted body would be.
bool scan_in_quote();

// Whether the token just read is a quoted body: the text up to a closing
// quote, which the scanner reads next.
bool scan_after_quoted_body();

// Puts the scanner back where a process starts it: the initial start
// state and line 0.  The language carries both from one stream to the next;
// a reading that must not depend on what was read before starts here.
void scan_reset();

// Called with the message of a fatal error before the scanner ends the
// process with status 2 (null: nothing is called).  The hook may end the
// process itself; if it returns, the scanner reports and ends as always.
extern void (*scan_fatal_hook)(const char *message);

#pragma GCC visibility pop
