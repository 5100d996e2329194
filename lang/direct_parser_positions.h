// The body of the direct-coded driver with positions (lumencheck's): the
// span of every value kept beside it, the policy told of the reductions of
// statements, blocks and properties, and the parse going on after syntax
// errors. Made from the code parsegen writes for any policy
// (direct_parser_positions.cc), and by a reader that links the scanner's
// own objects for itself: the spans then read from the scanner in line,
// and the reductions told to a type the compiler sees (a call for each
// token, or through a pointer for each statement, would be a good part of
// the driver's time). Included only by the files that make a driver, which
// have the generated code on their path.
#pragma once

#include <cstdint>
#include <type_traits>

#include "lang/actions.h"
#include "lang/parse_stack.h"
#include "lang/scan_position.h"
#include "lang/told_reductions.h"

namespace direct_positions {

// The scanner's next token code; every negative one is the end of input.
inline int next_token() {
  const int code = yylex();
  return code < 0 ? 0 : code;
}

// The spans and reductions of any policy, through its pointers.
struct ToldThroughPolicy {};

// With ToldThroughPolicy, the policy's token_span and reduced. With another
// `Told`, a reader that links the scanner's own objects: the spans are the
// scanner's, read in line, and Told's static `reduced(int production,
// TextSpan)` is called in place of the policy's at each reduction the
// policy is told of, where the production is a constant, so that what it
// does for that production alone is left.
template <class Told = ToldThroughPolicy>
int drive_with_positions(const ReadPolicy &policy) {
  constexpr bool kInLine = !std::is_same_v<Told, ToldThroughPolicy>;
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
  TextSpan (*const policy_span)() = policy.token_span;
  auto token_span = [=]() __attribute__((always_inline)) -> TextSpan {
    if constexpr (kInLine) {
      const long long begin = scan_base + static_cast<long long>(reinterpret_cast<uintptr_t>(yytext));
      return {begin, begin + yyleng};
    } else {
      return policy_span();
    }
  };
  [[maybe_unused]] void (*const on_reduced)(int, TextSpan) = policy.reduced;
  // The production is a constant where each is called: the table's test
  // leaves code only for the reductions the policy is told of.
  auto reducing_by = [](int production, TextSpan span) __attribute__((always_inline)) {
    if (grammar::kTold.at[production]) reduction_under_way = {production, span};
  };
  auto reduced = [=](int production, TextSpan span) __attribute__((always_inline)) {
    if constexpr (kInLine) {
      if (grammar::kTold.at[production]) Told::reduced(production, span);
    } else if (grammar::kTold.at[production] && on_reduced != nullptr) {
      on_reduced(production, span);
    }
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

}  // namespace direct_positions
