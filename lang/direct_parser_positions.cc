// The direct-coded driver with positions (lumencheck's): the span of every
// value kept beside it, the policy told of the reductions of statements,
// blocks and properties, and the parse going on after syntax errors.
#include "lang/actions.h"
#include "lang/parse_stack.h"
#include "lang/told_reductions.h"

namespace {

// The scanner's next token code; every negative one is the end of input.
int next_token() {
  const int code = yylex();
  return code < 0 ? 0 : code;
}

}  // namespace

int parse_direct_with_positions(const ReadPolicy &policy) {
  ParseStacks stacks;
  const SpansInParse in_parse(stacks);
  int *const states = stacks.states;
  TokenValue *const values = stacks.values;
  TextSpan *const spans = stacks.spans;
  int top = 0;
  int la = 0;
  values[0] = TokenValue{};
  spans[0] = {-1, -1};
  reduction_under_way = {0, {-1, -1}};
  // 1 once a syntax error was recovered from.
  int parse_result = 0;
  TextSpan (*const token_span)() = policy.token_span;
  void (*const on_reduced)(int, TextSpan) = policy.reduced;
  // The production is a constant where each is called: the table's test
  // leaves code only for the reductions the policy is told of.
  auto reducing_by = [](int production, TextSpan span) __attribute__((always_inline)) {
    if (grammar::kTold.at[production]) reduction_under_way = {production, span};
  };
  auto reduced = [on_reduced](int production, TextSpan span) __attribute__((always_inline)) {
    if (grammar::kTold.at[production] && on_reduced != nullptr) on_reduced(production, span);
  };
  // The top and the lookahead go out and come back as copies: a variable
  // whose address leaves the driver would live in memory throughout it.
  auto on_syntax_error = [&](int &at, int &token) {
    int top_there = at, token_there = token;
    const int end = on_syntax_error_with_positions(policy, stacks, top_there, token_there);
    at = top_there;
    token = token_there;
    parse_result = 1;
    return end;
  };
  [[maybe_unused]] auto lookahead_taken = [&](int at, int token) { return ::lookahead_taken(states, at, token); };
#include "lang/parse_direct_positions.inc"
}
