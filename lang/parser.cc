// The table-driven parse driver: an LALR(1) automaton over the tables that
// tools/parsegen derives from lang/grammar.h.  It keeps the positions a
// policy may ask for and recovers from syntax errors.  The direct-coded
// drivers (direct_parser.cc) come here at a syntax error: lumenprep's, with
// no positions, for the rest of the parse; lumencheck's, with positions,
// until the recovery has found where the parse goes on.
#include <bit>
#include <cstdint>

#include "lang/actions.h"
#include "lang/grammar.h"
#include "lang/lexmod.h"
#include "lang/parse_stack.h"
#include "lang/parse_tables.h"
#include "lang/reporting.h"
#include "lang/told_reductions.h"

TokenValue yylval;
Reducing reduction_under_way = {0, {-1, -1}};

namespace {

using namespace parse_tables;

constexpr int kNoLookahead = -2;
constexpr TextSpan kNoSpan = {-1, -1};

int terminal_of(int token) {
  if (static_cast<unsigned>(token) <= static_cast<unsigned>(kMaxTokenCode)) return kTerminalOfToken[token];
  return token < 0 ? kEndTerminal : kNoTerminal;
}

// Whether the state acts on the terminal other than by its default
// reduction (which column kNoTerminal holds).
constexpr bool has_own_action(int state, int terminal) {
  const int cell = kAction[state][terminal];
  return cell != 0 && cell != kAction[state][kNoTerminal];
}

// By state, the terminals it acts on other than by its default reduction,
// one bit each: what a lookahead met there could have been.
constexpr int kTerminalWords = (kTerminalCount + 63) / 64;
struct OwnTerminals {
  uint64_t of[kStateCount][kTerminalWords];
};

constexpr OwnTerminals own_terminals() {
  OwnTerminals t{};
  for (int s = 0; s < kStateCount; ++s)
    for (int terminal = 0; terminal < kTerminalCount; ++terminal)
      if (terminal != kErrorTerminal && has_own_action(s, terminal))
        t.of[s][terminal / 64] |= uint64_t{1} << (terminal % 64);
  return t;
}
constexpr OwnTerminals kOwnTerminals = own_terminals();

// Whether the state stands between statements (config) or between a
// block's properties: it takes a statement's keyword or `}`.
bool between_items(int state) {
  return has_own_action(state, terminal_of(NPHOTONS)) || has_own_action(state, terminal_of('}'));
}

// Under a policy with positions: the lookahead at fault at the last syntax
// error, and the states the lookahead passed through since the last shift
// (what it could have been).
int error_terminal = kEndTerminal;
constexpr int kTrailRoom = kStackSize;
int trail[kTrailRoom];
int trail_length = 0;

void note_state(int state) {
  if (trail_length < kTrailRoom) trail[trail_length++] = state;  // GCOVR_EXCL_BR_LINE: between two shifts or recoveries the driver notes fewer than 10 states, from any stack the tables allow (the tables' tests check it)
}

// The token code of a terminal: the grammar lists the terminals in the
// order the tables number them.
int token_of(int terminal) {
  return terminal >= 0 && terminal < kTerminalCount ? grammar::kTerminals[terminal].code : -1;  // GCOVR_EXCL_BR_LINE: terminal_of gives no negative terminal
}

constexpr bool terminals_in_grammar_order() {
  for (int t = 0; t < kTerminalCount; ++t) {
    const int code = grammar::kTerminals[t].code;
    if (t != kErrorTerminal && (code > kMaxTokenCode || kTerminalOfToken[code] != t)) return false;
  }
  return true;
}
static_assert(sizeof grammar::kTerminals / sizeof grammar::kTerminals[0] == kTerminalCount &&
                  terminals_in_grammar_order(),
              "the tables number the terminals in the grammar's order");

// Whether the lookahead, met by the state's default reduction, would be
// shifted or accepted after the reductions it sets off, which are tried on
// a copy of the stack.  The states passed are noted as the lookahead's.
bool taken_after_reductions(const int *states, int top, int terminal) {
  int tried[kStackSize];
  for (int i = 0; i <= top; ++i) tried[i] = states[i];
  for (;;) {
    const int state = tried[top];
    note_state(state);
    const int cell = kReduceAtOnce[state] != 0 ? -kReduceAtOnce[state] : kAction[state][terminal];
    if (cell > 0) return true;
    if (cell == 0) return false;
    const Reduction r = kReduction[-cell];
    top -= r.length;
    const int next = kGoto[tried[top]][r.lhs];
    tried[++top] = next;
  }
}

// What a state reduces without reading a token, in one cell: the
// production (0 where the state needs the lookahead), what it pops and the
// nonterminal it goes to.
struct AtOnce {
  int16_t production;
  int8_t length, lhs;
};

struct AtOnceTable {
  AtOnce of[kStateCount];
};

constexpr AtOnceTable at_once_table() {
  AtOnceTable t{};
  for (int s = 0; s < kStateCount; ++s) {
    const int p = kReduceAtOnce[s];
    if (p != 0)
      t.of[s] = {static_cast<int16_t>(p), static_cast<int8_t>(kReduction[p].length),
                 static_cast<int8_t>(kReduction[p].lhs)};
  }
  return t;
}
static_assert(grammar::kMaxRhs <= INT8_MAX && kNonterminalCount <= INT8_MAX);
constexpr AtOnceTable kAtOnce = at_once_table();

// By state, the symbol read to enter it (a token code, or the grammar's
// code of a nonterminal); -1 for the start state.
struct Accessing {
  int16_t of[kStateCount];
};

constexpr Accessing accessing_symbols() {
  Accessing a{};
  for (int s = 0; s < kStateCount; ++s) a.of[s] = -1;
  for (int s = 0; s < kStateCount; ++s) {
    for (int t = 0; t < kTerminalCount; ++t) {
      const int cell = kAction[s][t];
      if (cell > 0 && cell != kAccept) a.of[cell] = static_cast<int16_t>(grammar::kTerminals[t].code);
    }
    for (int n = 0; n < kNonterminalCount; ++n)
      if (kGoto[s][n] > 0) a.of[kGoto[s][n]] = static_cast<int16_t>(grammar::kNonterminals[n].code);
  }
  return a;
}
constexpr Accessing kAccessing = accessing_symbols();

constexpr bool stands_between_items(int symbol) { return symbol < 0 || symbol == grammar::config || grammar::is_block(symbol); }

SyntaxErrorContext error_context = {0, 0, kNoSpan, 0, kNoSpan};

// The statement the stack holds above its last block or config, and that block.
void note_error_context(const int *states, const TextSpan *spans, int top) {
  int first = top + 1;
  while (first > 0 && !stands_between_items(kAccessing.of[states[first - 1]])) --first;
  SyntaxErrorContext c = {0, top - first + 1, kNoSpan, 0, kNoSpan};
  if (first <= top) {
    const int symbol = kAccessing.of[states[first]];
    c.keyword = symbol >= 0 && symbol < grammar::ERROR && symbol > 255 ? symbol : 0;
    c.statement = {spans[first].begin, spans[top].end};
  }
  const int below = first - 1;
  if (below > 0 && grammar::is_block(kAccessing.of[states[below]])) {
    c.block = kAccessing.of[states[below]];
    c.block_span = spans[below];
  }
  error_context = c;
}

}  // namespace

Reducing current_reduction() { return reduction_under_way; }

namespace {
const TextSpan *spans_in_parse = nullptr;
}  // namespace

SpansInParse::SpansInParse(ParseStacks &stacks) : outer_(spans_in_parse) {
  for (TextSpan &s : stacks.spans) s = kNoSpan;
  spans_in_parse = stacks.spans;
}

SpansInParse::~SpansInParse() { spans_in_parse = outer_; }

int parse_span_stack(const TextSpan **spans) {
  *spans = spans_in_parse;
  return spans_in_parse != nullptr ? kStackSize : 0;
}

SyntaxErrorContext syntax_error_context() { return error_context; }

int error_token() { return token_of(error_terminal); }

int expected_tokens(int *codes, int room) {
  uint64_t taken[kTerminalWords] = {};
  for (int i = 0; i < trail_length; ++i)
    for (int w = 0; w < kTerminalWords; ++w) taken[w] |= kOwnTerminals.of[trail[i]][w];
  int written = 0;
  for (int w = 0; w < kTerminalWords; ++w)
    for (uint64_t bits = taken[w]; bits != 0 && written < room; bits &= bits - 1)
      codes[written++] = token_of(64 * w + std::countr_zero(bits));
  return written;
}

namespace {

// Where the parse goes on after a recovery, for the direct-coded driver
// with positions.
struct GoOn {
  int top, lookahead;
};

// The driver from the state on top of the stacks, with the lookahead
// terminal given (kNoLookahead for none); compiled once with the positions
// a policy may ask for and once without, for the direct-coded driver's
// syntax errors.  With `go_on` set it returns kGoOn after a recovery,
// with where the parse goes on in *go_on.
template <bool positions>
int drive(const ReadPolicy &policy, ParseStacks &stacks, int top, int lookahead, GoOn *go_on = nullptr) {
  int *const states = stacks.states;
  TokenValue *const values = stacks.values;
  [[maybe_unused]] TextSpan *const spans = stacks.spans;
  int state = states[top];
  // After a recovery: nothing reported until a token has been shifted, so
  // that one misplaced token gives one report.
  bool recovering = false;
  bool recovered = false;
  // A token read after one a repair inserted before it.
  int pending = kNoLookahead;
  // Under the direct-coded driver: give the stacks back once an inserted
  // token is read and the parse wants the next.
  [[maybe_unused]] bool hand_back = false;

  for (;;) {
    if constexpr (positions) {
      if (hand_back && pending == kNoLookahead && kAtOnce.of[state].production == 0) {
        trail_length = 0;
        *go_on = {top, lookahead};
        return kGoOn;
      }
      note_state(state);
    }
    // A state whose only action is its default reduction takes it without
    // reading a token; every other step is one cell of kAction.
    const AtOnce at_once = kAtOnce.of[state];
    int action = -at_once.production;
    // What the reduction pops and goes to: from the same cell when the state
    // reduces at once, so that the step waits for one look-up only.
    Reduction r = {at_once.length, at_once.lhs};
    if (action == 0) {
      if (lookahead == kNoLookahead) lookahead = terminal_of(yylex());
      action = kAction[state][lookahead];
      if (action < 0) r = kReduction[-action];
      // A policy that reads on meets the error here, in the block it is in.
      if constexpr (positions) {
        if (policy.recovers && action < 0 && action == kAction[state][kNoTerminal] &&  // GCOVR_EXCL_BR_LINE: every reduction a state makes is its default one (the tables' tests check it)
            !taken_after_reductions(states, top, lookahead))
          action = 0;
      }
    }

    if (action > 0) {
      if (action == kAccept) return recovered ? 1 : 0;
      state = action;
      ++top;
      states[top] = state;
      values[top] = yylval;
      if constexpr (positions) {
        spans[top] = policy.token_span();
        trail_length = 0;
      }
      recovering = false;
      // End of input stays the lookahead: nothing can be read after it.
      if (lookahead != kEndTerminal) lookahead = kNoLookahead;  // GCOVR_EXCL_BR_LINE: the end of input is accepted, never shifted (the tables' tests check it)
      if (pending != kNoLookahead) {
        lookahead = pending;
        pending = kNoLookahead;
      }
    } else if (action < 0) {
      const TokenValue *rhs = &values[top - r.length + 1];
      TokenValue result = r.length > 0 ? rhs[0] : TokenValue{};
      [[maybe_unused]] const bool told = grammar::kTold.at[-action];
      [[maybe_unused]] TextSpan span = kNoSpan;
      if constexpr (positions) {
        if (r.length > 0) span = {spans[top - r.length + 1].begin, spans[top].end};
        if (told) reduction_under_way = {-action, span};
      }
      if (apply_production(-action, rhs, result) == Effect::abort_parse) return 1;
      top -= r.length;
      state = kGoto[states[top]][r.lhs];
      ++top;
      states[top] = state;
      values[top] = result;
      if constexpr (positions) {
        spans[top] = span;
        if (told && policy.reduced != nullptr) policy.reduced(-action, span);
      }
    } else {
      error_terminal = lookahead;
      if constexpr (positions) note_error_context(states, spans, top);
      const bool reporting = !recovering;
      if (recovering || policy.report(ReadProblem::syntax_error, "parse error")) {  // GCOVR_EXCL_BR_LINE: see below
        // The policy reads on: drop tokens up to one that a state on the
        // stack takes, and go on from the topmost such state.  The token at
        // fault is dropped when nothing was shifted since the last recovery.
        // The scanner's line count tells where a line begins.
        recovered = true;
        const RepairAction repair =
            reporting && policy.repair != nullptr ? policy.repair() : RepairAction{Repair::none, 0};
        if (repair.how == Repair::replace || repair.how == Repair::insert) {
          const int token = terminal_of(repair.token);
          if (token != kNoTerminal && taken_after_reductions(states, top, token)) {
            if (repair.how == Repair::insert) pending = lookahead;
            lookahead = token;
            if constexpr (positions) {
              trail_length = 0;
              if (go_on != nullptr) {
                // A replaced token goes back at once; an inserted one once
                // it is read and the parse wants the token after it.
                if (repair.how == Repair::replace) {
                  *go_on = {top, lookahead};
                  return kGoOn;
                }
                hand_back = true;
              }
            }
            continue;
          }
        }
        const int error_line = linenumber;
        // A block of no known kind: the token and the braces right after it
        // are dropped, or the brackets or braces it opens; with none, the
        // usual recovery goes on from the next token.
        bool skip = repair.how == Repair::skip_line;
        if (repair.how == Repair::skip_block && lookahead != kEndTerminal) {
          const int open = lookahead == terminal_of('[') ? lookahead : terminal_of('{');
          const int close = open == terminal_of('[') ? terminal_of(']') : terminal_of('}');
          if (lookahead != open) lookahead = terminal_of(yylex());
          if (lookahead == open) {
            skip = true;
            for (int depth = 1; depth > 0 && lookahead != kEndTerminal;) {
              lookahead = terminal_of(yylex());
              if (lookahead == open) ++depth;
              else if (lookahead == close) --depth;
            }
            if (lookahead != kEndTerminal) lookahead = terminal_of(yylex());
          } else {
            recovering = false;  // the token at fault is dropped already
          }
        }
        if (skip) {
          // Drop the rest of the line, or what the block held, and judge
          // what follows afresh from the statement or block the error was in.
          if (repair.how == Repair::skip_line)
            while (lookahead != kEndTerminal && linenumber == error_line) lookahead = terminal_of(yylex());
          while (top > 0 && !between_items(states[top])) --top;
          recovering = false;
        } else {
          if (recovering) {  // GCOVR_EXCL_BR_LINE: the token a recovery goes on at is shifted next, every reduction being a state's default, so no error meets recovering set
            if (lookahead == kEndTerminal) return 1;  // GCOVR_EXCL_BR_LINE: see above
            lookahead = terminal_of(yylex());  // GCOVR_EXCL_BR_LINE: see above
          }
          recovering = true;
          for (;;) {
            int depth = top;
            while (depth >= 0 && !has_own_action(states[depth], lookahead)) --depth;
            if (depth >= 0) {
              top = depth;
              break;
            }
            if (lookahead == kEndTerminal) return 1;  // GCOVR_EXCL_BR_LINE: the state after config, always at depth 1, accepts the end of input, so the search above finds it
            lookahead = terminal_of(yylex());
            // A line of its own is judged afresh, from the statement or block
            // the error was in: one error per line at most, none lost.
            if (linenumber != error_line) {
              while (top > 0 && !between_items(states[top])) --top;  // GCOVR_EXCL_BR_LINE: the state after config, at depth 1, stands between statements
              recovering = false;
              break;
            }
          }
        }
        state = states[top];
        if constexpr (positions) {
          trail_length = 0;
          if (go_on != nullptr) {
            *go_on = {top, lookahead};
            return kGoOn;
          }
        }
        continue;
      }
      // The state holding config above the start state shifts error, and
      // it stays on the stack for the whole parse.
      while (top > 0 && kAction[states[top]][kErrorTerminal] <= 0) --top;  // GCOVR_EXCL_BR_LINE: see above; the tables' tests check it
      state = kAction[states[top]][kErrorTerminal];
      if (state <= 0) return 1;  // GCOVR_EXCL_BR_LINE: see above
      ++top;
      states[top] = state;
      values[top] = yylval;
    }
  }
}

}  // namespace

int parse_on_after_syntax_error(const ReadPolicy &policy, ParseStacks &stacks, int top, int token) {
  return drive<false>(policy, stacks, top, terminal_of(token));
}

int on_syntax_error_with_positions(const ReadPolicy &policy, ParseStacks &stacks, int &top, int &token) {
  // The driver notes the states the lookahead meets afresh, from the one
  // it is an error in: the states since the last shift all reduced
  // without it.
  trail_length = 0;
  GoOn go_on;
  const int result = drive<true>(policy, stacks, top, terminal_of(token), &go_on);
  if (result != kGoOn) return result;  // GCOVR_EXCL_BR_LINE: the recovery goes on from every syntax error (the state after config takes the end of input), and a report that stops it leads to the error production, which ends the run
  top = go_on.top;
  // A lookahead no state acts on stays one.
  token = go_on.lookahead == kNoTerminal ? kMaxTokenCode + 1 : token_of(go_on.lookahead);
  return kGoOn;
}

bool lookahead_taken(const int *states, int top, int token) {
  return taken_after_reductions(states, top, terminal_of(token));
}

int parse_by_tables(const ReadPolicy &policy) {
  ParseStacks stacks;
  const SpansInParse in_parse(stacks);
  stacks.states[0] = 0;
  stacks.values[0] = TokenValue{};
  stacks.spans[0] = kNoSpan;
  reduction_under_way = {0, kNoSpan};
  return drive<true>(policy, stacks, 0, kNoLookahead);
}

int yyparse(void) {
  const ReadPolicy &policy = *read_policy;
  trail_length = 0;
  if (policy.parse != nullptr) return policy.parse(policy);
  if (policy.token_span == nullptr) return parse_direct(policy);
  if (policy.recovers) return parse_direct_with_positions(policy);
  return parse_by_tables(policy);
}
