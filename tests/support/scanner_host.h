// The program side of a binary that links the scanner alone: yyparse,
// yylval and yyerror, with every report collected for comparison.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/reference_scanner.h"
#include "lang/lexmod.h"

namespace ref {
// For test failure messages.
void PrintTo(const Event &e, std::ostream *os);
}  // namespace ref

namespace host {

// Reports made through yyerror go here while it is set.
extern std::vector<ref::Event> *reports;

// Calls yylex until it returns 0 (or `limit` tokens), appending tokens and
// reports in the order they happen. Aborts on a token whose text breaks
// the scanner's promises (terminated in place, sval = yytext).
void scan_to_end(std::vector<ref::Event> &events, size_t limit = static_cast<size_t>(-1));

// Detours that a caller of the scanner may take and that must change no
// token: none; between two tokens, a switch to an empty buffer, a yylex
// that ends it, and a switch back; inside yyerror (in the middle of a
// yylex call), a switch to another buffer and straight back.
enum Detour { kNoDetour = 0, kBetweenTokens = 1, kInsideYyerror = 2 };

// scan_to_end on the buffer home, taking the detour.
void scan_with_detours(ScanBuffer *home, Detour detour, std::vector<ref::Event> &events);

// While set (by scan_with_detours), yyerror switches away and back to it.
extern ScanBuffer *detour_home;

// Brings the scanner to a known start state with a fresh line count, using
// only its public operations: a scratch buffer that ends in that state.
// The buffer that was current before is current again afterwards.
void enter_state(ScanBuffer *home, int state);

// Prints the first difference between the scanner's events and the
// model's on standard error and aborts; returns when they are equal.
void expect_same(const std::vector<ref::Event> &got, const std::vector<ref::Event> &want);

// Prefix form of expect_same, for a scan that ended early.
void expect_prefix(const std::vector<ref::Event> &got, const std::vector<ref::Event> &want);

// One event as text.
std::string show(const ref::Event &e);

}  // namespace host
