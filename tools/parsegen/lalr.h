// parsegen: derives the parser's LALR(1) tables from the grammar table.
//
// Phases, each a function, in the order the generator runs them:
//   load_language              lang/grammar.h -> grammar and token codes
//   augment                    puts $accept -> start in front
//   check_grammar              unknown symbols, useless nonterminals
//   compute_first_sets         nullable symbols and FIRST sets
//   build_lr0_states           the LR(0) automaton
//   compute_lalr_lookaheads    spontaneous lookaheads, then propagation
//   build_action_tables        shifts, reductions, gotos; the conflicts
//   choose_default_reductions  one reduction per state for any lookahead
//   max_stack_depth            the deepest stack any input builds
//   emit_tables                writes the C++ header the driver includes
//   emit_direct_driver         or, with --direct, the direct-coded driver's body
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace parsegen {

// A malformed grammar, or tables that do not fit their types; the message
// names the production or symbol.
struct TableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Terminals are 0 .. terminals.size()-1, nonterminals follow them.
using Symbol = int;
using TerminalSet = std::set<Symbol>;

struct Production {
  Symbol lhs;
  std::vector<Symbol> rhs;
};

struct Grammar {
  std::vector<std::string> terminals;     // [0] is the end of input
  std::vector<std::string> nonterminals;  // [0] is the start symbol
  std::vector<Production> productions;    // numbered from 1 in this order

  int terminal_count() const { return static_cast<int>(terminals.size()); }
  int symbol_count() const { return terminal_count() + static_cast<int>(nonterminals.size()); }
  bool is_terminal(Symbol s) const { return s < terminal_count(); }
  Symbol nonterminal(int index) const { return terminal_count() + index; }
  const std::string &name(Symbol s) const;
};

inline constexpr Symbol kEndOfInput = 0;

// Production 0, "$accept -> start", goes in front, so that every production
// is found at the index of its number and acceptance is the reduction of 0.
Grammar augment(const Grammar &grammar);

// Problems that make tables meaningless (unknown symbols, a nonterminal with
// no production or unreachable from the start); empty when there are none.
std::vector<std::string> check_grammar(const Grammar &grammar);

struct FirstSets {
  std::vector<bool> nullable;       // by symbol; false for terminals
  std::vector<TerminalSet> first;   // by symbol; {t} for a terminal t
};
FirstSets compute_first_sets(const Grammar &augmented);

struct Item {
  int production;
  int dot;
  auto operator<=>(const Item &) const = default;
};

struct State {
  std::vector<Item> kernel;               // sorted
  std::vector<TerminalSet> lookaheads;    // one per kernel item, LALR(1)
  std::map<Symbol, int> transitions;      // shifts and gotos
};

struct Automaton {
  std::vector<State> states;  // state 0 holds $accept -> . start
};
Automaton build_lr0_states(const Grammar &augmented);

// Fills the lookaheads of every kernel item: spontaneous generation, then
// propagation until nothing changes.
void compute_lalr_lookaheads(const Grammar &augmented, const FirstSets &first, Automaton &automaton);

struct Action {
  enum Kind { none, shift, reduce, accept } kind = none;
  int target = 0;  // state for a shift, production for a reduction
  bool operator==(const Action &) const = default;
};

struct Conflict {
  int state;
  Symbol terminal;
  Action first, second;
};

struct Tables {
  std::vector<std::vector<Action>> action;  // [state][terminal]
  std::vector<std::vector<int>> go_to;      // [state][nonterminal index], -1 none
  std::vector<int> default_reduction;       // [state], 0 none
  std::vector<Conflict> conflicts;
};
Tables build_action_tables(const Grammar &augmented, const FirstSets &first, const Automaton &automaton);

// Gives each state that reduces one default reduction (the one with the most
// lookaheads) and drops the explicit entries it makes redundant, so that a
// lookahead without an action of its own takes the state's reduction.
void choose_default_reductions(Tables &tables);

// True when the state acts only by its default reduction: the driver then
// reduces without reading a token.
bool reduces_without_lookahead(const Tables &tables, int state);

// The deepest stack, in states, any input can build: every stack is a path
// of transitions from state 0. -1 when a cycle makes it unbounded.
int max_stack_depth(const Automaton &automaton);

std::string describe(const Grammar &augmented, const Conflict &conflict);

}  // namespace parsegen
