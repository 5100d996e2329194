// What the scanner tells a program that links its objects directly (not
// build/lexmod.o, which keeps these symbols inside): where the current
// token lies in its stream, its start state, and a hook for fatal errors.
#pragma once

#pragma GCC visibility push(hidden)

// The stream offset of yytext's first byte, counted from the last
// yyrestart (parsefile restarts for every stream); meaningful for the
// buffer that yyrestart filled.
long long scan_token_offset();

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
