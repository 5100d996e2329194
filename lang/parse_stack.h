// The parse stacks and the two drivers that share them: lumenprep's
// direct-coded driver, and the table-driven one, which also keeps positions
// and recovers from syntax errors for the policies that ask for it.  The
// direct-coded driver hands its stacks to the table-driven one at a syntax
// error, so that the error procedure is written once.
#pragma once

#include "lang/lexmod.h"
#include "lang/parse_tables.h"
#include "lang/reporting.h"

// Room of the state and value stacks.
constexpr int kStackSize = 200;
static_assert(parse_tables::kMaxDepth > 0 && parse_tables::kMaxDepth <= kStackSize,
              "some input could overflow the parser's stacks");

struct ParseStacks {
  int states[kStackSize];
  TokenValue values[kStackSize];
};

// The direct-coded driver: yyparse under a policy without positions.
int parse_direct(const ReadPolicy &policy);

// Goes on from the syntax error that token code `token` (0 at the end of
// input) meets in the state on top of the stacks, without positions, to
// the parse's result.
int parse_on_after_syntax_error(const ReadPolicy &policy, ParseStacks &stacks, int top, int token);
