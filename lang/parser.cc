// The parse driver: a table-driven LALR(1) automaton over the tables that
// tools/parsegen derives from lang/grammar.h.
#include "lang/actions.h"
#include "lang/lexmod.h"
#include "parse_tables.h"

TokenValue yylval;

namespace {

using namespace parse_tables;

// Room of the state and value stacks.
constexpr int kStackSize = 200;
static_assert(kMaxDepth > 0 && kMaxDepth <= kStackSize, "some input could overflow the parser's stacks");

constexpr int kNoLookahead = -2;

int terminal_of(int token) {
  if (token <= 0) return kEndTerminal;
  if (token > kMaxTokenCode) return kNoTerminal;
  return kTerminalOfToken[token];
}

// The state's action for the lookahead; its default reduction where the
// lookahead has no cell of its own.
int action_for(int state, int terminal) {
  int cell = terminal == kNoTerminal ? 0 : kAction[state][terminal];
  return cell != 0 ? cell : -kDefaultReduction[state];
}

}  // namespace

int yyparse(void) {
  int states[kStackSize];
  TokenValue values[kStackSize];
  int top = 0;
  states[0] = 0;
  values[0] = TokenValue{};
  int lookahead = kNoLookahead;

  for (;;) {
    const int state = states[top];
    int action;
    if (kReducesAtOnce[state]) {
      action = -kDefaultReduction[state];
    } else {
      if (lookahead == kNoLookahead) lookahead = terminal_of(yylex());
      action = action_for(state, lookahead);
    }

    if (action == kAccept) return 0;
    if (action > 0) {
      ++top;
      states[top] = action;
      values[top] = yylval;
      // End of input stays the lookahead: nothing can be read after it.
      if (lookahead != kEndTerminal) lookahead = kNoLookahead;
    } else if (action < 0) {
      const int production = -action;
      const int length = kRhsLength[production];
      const TokenValue *rhs = &values[top - length + 1];
      TokenValue result = length > 0 ? rhs[0] : TokenValue{};
      if (apply_production(production, rhs, result) == Effect::abort_parse) return 1;
      top -= length;
      const int next = kGoto[states[top]][kLhs[production]];
      ++top;
      states[top] = next;
      values[top] = result;
    } else {
      yyerror("parse error");
      // The state holding config above the start state shifts error, and
      // it stays on the stack for the whole parse.
      while (top > 0 && kAction[states[top]][kErrorTerminal] <= 0) --top;
      const int target = kAction[states[top]][kErrorTerminal];
      if (target <= 0) return 1;
      ++top;
      states[top] = target;
      values[top] = yylval;
    }
  }
}
