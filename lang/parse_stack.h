// The parse stacks and the drivers that share them: the direct-coded ones,
// lumenprep's without positions and lumencheck's with them, and the
// table-driven one, which also keeps positions and recovers from syntax
// errors for the policies that ask for it.  A direct-coded driver hands its
// stacks to the table-driven one at a syntax error, so that the error
// procedure is written once; the one with positions takes them back where
// the recovery goes on.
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
  TextSpan spans[kStackSize];  // kept only under a policy with positions
};

// Makes the stacks' spans those parse_span_stack gives, all of them -1 at
// first, while it lives.
class SpansInParse {
 public:
  explicit SpansInParse(ParseStacks &stacks);
  ~SpansInParse();
  SpansInParse(const SpansInParse &) = delete;
  SpansInParse &operator=(const SpansInParse &) = delete;

 private:
  const TextSpan *outer_;
};

// The direct-coded driver: yyparse under a policy without positions.
int parse_direct(const ReadPolicy &policy);

// The direct-coded driver with positions: yyparse under a policy with
// positions that recovers from syntax errors.
int parse_direct_with_positions(const ReadPolicy &policy);

// The table-driven driver from the start: yyparse under a policy with
// positions that does not recover; the reference of the direct-coded ones.
int parse_by_tables(const ReadPolicy &policy);

// Goes on from the syntax error that token code `token` (0 at the end of
// input) meets in the state on top of the stacks, without positions, to
// the parse's result.
int parse_on_after_syntax_error(const ReadPolicy &policy, ParseStacks &stacks, int top, int token);

// What on_syntax_error_with_positions gives when the parse goes on.
constexpr int kGoOn = -1;

// The same with positions, under a policy that recovers: the table-driven
// driver reports the error and recovers; result kGoOn, with `top` and
// `token` where the parse goes on (a token code the tables number, or one
// beyond kMaxTokenCode that no state acts on), or the parse's result.
int on_syntax_error_with_positions(const ReadPolicy &policy, ParseStacks &stacks, int &top, int &token);

// Whether token code `token`, met by the state on top of the stack by its
// default reduction, is shifted or accepted after the reductions it sets
// off; the states passed are noted as the lookahead's.
bool lookahead_taken(const int *states, int top, int token);

// Under a policy with positions: the reduction whose effect runs
// (current_reduction()).
extern Reducing reduction_under_way;
