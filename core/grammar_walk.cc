/*
 * Follows a text's tokens through the parser's tables, keeping only the stack of states, to tell
 * where a token would stand and which tokens could come next. feed() moves the stack on, while
 * standing() and expected() try tokens on a copy and leave it unchanged. All three rest on
 * shifting_state(), which makes the reductions a token calls for until the token is taken or
 * refused.
 */
#include "core/lumen.h"

#include "lang/grammar.h"
#include "lang/parse_tables.h"

namespace lumen {

namespace {

using namespace parse_tables;

int terminal_of(int token) {
  if (token >= 0 && token <= kMaxTokenCode) return kTerminalOfToken[token];
  return kNoTerminal;
}

// The state between statements: config's, entered from the start.
const int kStatementsState = kGoto[0][0];

bool takes_closing_brace(int state) { return kAction[state][terminal_of('}')] > 0; }

// The reductions a state makes without reading a token.
void reduce_at_once(std::vector<int> &stack) {
  // One reduction can uncover a state that reduces at once too, hence the loop.
  while (kReduceAtOnce[stack.back()] != 0) {
    const Reduction r = kReduction[kReduceAtOnce[stack.back()]];
    stack.resize(stack.size() - static_cast<std::size_t>(r.length));
    // The goto is looked up from the state uncovered by the resize, so the rule's states must be
    // gone first.
    stack.push_back(kGoto[stack.back()][r.lhs]);
  }
}

}  // namespace

GrammarWalk::GrammarWalk() {
  stack_.push_back(0);
  reduce_at_once(stack_);
}

int GrammarWalk::shifting_state(int terminal, std::vector<int> *after, bool within_block) const {
  std::vector<int> tried = stack_;
  for (;;) {
    const int state = tried.back();
    // A positive cell is the state to shift to, a negative one the rule to reduce by with its sign
    // turned, and 0 a refusal.
    const int cell = kReduceAtOnce[state] != 0 ? -kReduceAtOnce[state] : kAction[state][terminal];
    if (cell == 0) return -1;
    if (cell == kAccept) return state;
    if (cell > 0) {
      if (after != nullptr) {
        tried.push_back(cell);
        reduce_at_once(tried);
        *after = std::move(tried);
      }
      return state;
    }
    // A token the state shifts directly has returned by now; one that first needs a reduction
    // here, where a closing brace would fit, is refused.
    if (within_block && takes_closing_brace(state)) return -1;
    const Reduction r = kReduction[-cell];
    // One state must remain below those popped, since the next goto starts from it.
    if (tried.size() <= static_cast<std::size_t>(r.length)) return -1;
    tried.resize(tried.size() - static_cast<std::size_t>(r.length));
    const int next = kGoto[tried.back()][r.lhs];
    if (next < 0) return -1;
    tried.push_back(next);
  }
}

Standing GrammarWalk::standing(int token) const {
  const int state = shifting_state(terminal_of(token), nullptr);
  if (state < 0) return Standing::inside;
  if (state == kStatementsState) return Standing::statement;
  if (takes_closing_brace(state)) return Standing::item;
  return Standing::inside;
}

bool GrammarWalk::feed(int token) {
  const int terminal = terminal_of(token);
  std::vector<int> after;
  // The end is never shifted: accepting it returns a state but leaves `after` unfilled.
  if (terminal != kEndTerminal && shifting_state(terminal, &after) >= 0) {
    stack_ = std::move(after);
    return true;
  }
  // As the parser's error rule does: back to the statements.
  stack_.assign({0, kStatementsState});
  // The refused token gets a second try from there, so one that starts a statement is kept and any
  // other is dropped; the result is false either way.
  if (terminal != kEndTerminal && shifting_state(terminal, &after) >= 0) stack_ = std::move(after);
  return false;
}

std::vector<int> GrammarWalk::expected(bool within_block) const {
  std::vector<int> tokens;
  for (int t = 0; t < kTerminalCount; ++t) {
    if (t == kErrorTerminal) continue;
    if (shifting_state(t, nullptr, within_block) >= 0) tokens.push_back(grammar::kTerminals[t].code);
  }
  return tokens;
}

}  // namespace lumen
