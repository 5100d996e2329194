// The direct-coded parse drivers: code for each state of the automaton,
// written by tools/parsegen from the tables it derives from lang/grammar.h.
// A reduction runs its production's effect in line and goes to a state known
// where it is written, or to one of the few that the stacks reaching it
// allow; the state stack is read only there and at a syntax error.
// lumenprep's keeps no positions (here); lumencheck's keeps the span of
// every value and goes on after syntax errors (direct_parser_positions.cc).
#include "lang/actions.h"
#include "lang/parse_stack.h"

namespace {

// The scanner's next token code; every negative one is the end of input.
int next_token() {
  const int code = yylex();
  return code < 0 ? 0 : code;
}

}  // namespace

int parse_direct(const ReadPolicy &policy) {
  ParseStacks stacks;
  int *const states = stacks.states;
  TokenValue *const values = stacks.values;
  int top = 0;
  int la = 0;
  values[0] = TokenValue{};
  auto after_syntax_error = [&](int at, int token) { return parse_on_after_syntax_error(policy, stacks, at, token); };
#include "lang/parse_direct.inc"
}
