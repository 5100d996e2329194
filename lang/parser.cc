// The parse driver: a table-driven LALR(1) automaton over the tables that
// tools/parsegen derives from lang/grammar.h.
#include "lang/actions.h"
#include "lang/lexmod.h"
#include "lang/parse_tables.h"

TokenValue yylval;

namespace {

using namespace parse_tables;

// Room of the state and value stacks.
constexpr int kStackSize = 200;
static_assert(kMaxDepth > 0 && kMaxDepth <= kStackSize, "some input could overflow the parser's stacks");

constexpr int kNoLookahead = -2;

int terminal_of(int token) {
  if (static_cast<unsigned>(token) <= static_cast<unsigned>(kMaxTokenCode)) return kTerminalOfToken[token];
  return token < 0 ? kEndTerminal : kNoTerminal;
}

}  // namespace

int yyparse(void) {
  int states[kStackSize];
  TokenValue values[kStackSize];
  int top = 0;
  int state = 0;
  states[0] = state;
  values[0] = TokenValue{};
  int lookahead = kNoLookahead;

  for (;;) {
    // A state whose only action is its default reduction takes it without
    // reading a token; every other step is one cell of kAction.
    int action = -kReduceAtOnce[state];
    if (action == 0) {
      if (lookahead == kNoLookahead) lookahead = terminal_of(yylex());
      action = kAction[state][lookahead];
    }

    if (action > 0) {
      if (action == kAccept) return 0;
      state = action;
      ++top;
      states[top] = state;
      values[top] = yylval;
      // End of input stays the lookahead: nothing can be read after it.
      if (lookahead != kEndTerminal) lookahead = kNoLookahead;
    } else if (action < 0) {
      const Reduction r = kReduction[-action];
      const TokenValue *rhs = &values[top - r.length + 1];
      TokenValue result = r.length > 0 ? rhs[0] : TokenValue{};
      if (apply_production(-action, rhs, result) == Effect::abort_parse) return 1;
      top -= r.length;
      state = kGoto[states[top]][r.lhs];
      ++top;
      states[top] = state;
      values[top] = result;
    } else {
      yyerror("parse error");
      // The state holding config above the start state shifts error, and
      // it stays on the stack for the whole parse.
      while (top > 0 && kAction[states[top]][kErrorTerminal] <= 0) --top;
      state = kAction[states[top]][kErrorTerminal];
      if (state <= 0) return 1;
      ++top;
      states[top] = state;
      values[top] = yylval;
    }
  }
}
