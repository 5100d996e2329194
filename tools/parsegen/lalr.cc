// Phases 2 to 9: the grammar augmented and checked, the LR(0) states and
// their LALR(1) lookaheads, the action and goto tables with their default
// reductions, and the deepest stack.
#include "tools/parsegen/lalr.h"

#include <algorithm>
#include <functional>

namespace parsegen {

// Terminals take the low symbol numbers and nonterminals follow: with 3 terminals, symbol 4 is
// nonterminals[1].
const std::string &Grammar::name(Symbol s) const {
  return is_terminal(s) ? terminals[s] : nonterminals[s - terminal_count()];
}

// The new nonterminal goes last, so existing symbol numbers stay valid, but its production goes
// first: production p of the input becomes p + 1. That leaves 0 for the accepting production,
// which is why 0 can mean "no default reduction" in the tables.
Grammar augment(const Grammar &grammar) {
  Grammar augmented = grammar;
  augmented.nonterminals.push_back("$accept");
  Symbol accept = augmented.nonterminal(static_cast<int>(grammar.nonterminals.size()));
  augmented.productions.insert(augmented.productions.begin(), Production{accept, {grammar.nonterminal(0)}});
  return augmented;
}

std::vector<std::string> check_grammar(const Grammar &grammar) {
  std::vector<std::string> problems;
  const int nonterminal_count = static_cast<int>(grammar.nonterminals.size());
  if (grammar.terminals.empty() || nonterminal_count == 0) return {"the grammar needs terminals and a start symbol"};
  auto valid = [&](Symbol s) { return s >= 0 && s < grammar.symbol_count(); };
  bool symbols_ok = true;
  for (size_t p = 0; p < grammar.productions.size(); ++p) {
    const Production &prod = grammar.productions[p];
    // Counted from 1, which is also the production's number once the grammar is augmented.
    std::string where = "production " + std::to_string(p + 1);
    if (!valid(prod.lhs) || grammar.is_terminal(prod.lhs)) {
      problems.push_back(where + ": left side is not a nonterminal");
      symbols_ok = false;
    }
    for (Symbol s : prod.rhs) {
      if (!valid(s)) {
        problems.push_back(where + ": unknown symbol " + std::to_string(s));
        symbols_ok = false;
      } else if (s == kEndOfInput) {
        problems.push_back(where + ": end of input on a right side");
      }
    }
  }
  // The passes below index vectors by symbol, so an unknown symbol or a terminal on a left side
  // must stop the check here. End of input on a right side is a valid index and does not.
  if (!symbols_ok) return problems;

  std::vector<bool> has_production(nonterminal_count), productive(nonterminal_count), reachable(nonterminal_count);
  for (const Production &prod : grammar.productions) has_production[prod.lhs - grammar.terminal_count()] = true;
  auto index = [&](Symbol s) { return s - grammar.terminal_count(); };
  // Repeats until a pass marks nothing new, since a production may depend on one listed after it.
  // An empty right side satisfies all_of at once, so its left side is productive in the first
  // pass.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Production &prod : grammar.productions) {
      if (productive[index(prod.lhs)]) continue;
      if (std::all_of(prod.rhs.begin(), prod.rhs.end(),
                      [&](Symbol s) { return grammar.is_terminal(s) || productive[index(s)]; })) {
        productive[index(prod.lhs)] = changed = true;
      }
    }
  }
  reachable[0] = true;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Production &prod : grammar.productions) {
      if (!reachable[index(prod.lhs)]) continue;
      for (Symbol s : prod.rhs) {
        if (!grammar.is_terminal(s) && !reachable[index(s)]) reachable[index(s)] = changed = true;
      }
    }
  }
  for (int n = 0; n < nonterminal_count; ++n) {
    const std::string &name = grammar.nonterminals[n];
    // A nonterminal without productions is also unproductive; the else keeps it from being
    // reported twice for one cause.
    if (!has_production[n]) problems.push_back(name + " has no production");
    else if (!productive[n]) problems.push_back(name + " derives no string of terminals");
    if (!reachable[n]) problems.push_back(name + " is not reachable from " + grammar.nonterminals[0]);
  }
  return problems;
}

namespace {

// FIRST of rhs[from..]; the result tells whether that tail is nullable.
bool first_of_tail(const FirstSets &sets, const std::vector<Symbol> &rhs, size_t from, TerminalSet &out) {
  // Each symbol contributes its FIRST set until one is not nullable. An empty tail adds nothing
  // and counts as nullable.
  for (size_t i = from; i < rhs.size(); ++i) {
    out.insert(sets.first[rhs[i]].begin(), sets.first[rhs[i]].end());
    if (!sets.nullable[rhs[i]]) return false;
  }
  return true;
}

// Tells whether the target grew; the fixed-point loops stop when no merge does.
bool merge(TerminalSet &into, const TerminalSet &from) {
  size_t before = into.size();
  into.insert(from.begin(), from.end());
  return into.size() != before;
}

std::vector<Item> lr0_closure(const Grammar &g, std::vector<Item> items) {
  std::vector<bool> expanded(g.symbol_count());
  // Goes by index because the loop appends to items, which may move its storage. Each nonterminal
  // is expanded once, so recursive productions cannot make it run for ever.
  for (size_t i = 0; i < items.size(); ++i) {
    const std::vector<Symbol> &rhs = g.productions[items[i].production].rhs;
    if (static_cast<size_t>(items[i].dot) >= rhs.size()) continue;
    Symbol next = rhs[items[i].dot];
    if (g.is_terminal(next) || expanded[next]) continue;
    expanded[next] = true;
    for (size_t q = 0; q < g.productions.size(); ++q) {
      if (g.productions[q].lhs == next) items.push_back({static_cast<int>(q), 0});
    }
  }
  return items;
}

using Lr1Items = std::map<Item, TerminalSet>;

// Unlike the LR(0) closure, an item may be processed several times: it returns to the work list
// whenever its lookahead set grows, so that the growth reaches the items derived from it.
Lr1Items lr1_closure(const Grammar &g, const FirstSets &sets, Lr1Items items) {
  std::vector<Item> work;
  for (const auto &entry : items) work.push_back(entry.first);
  while (!work.empty()) {
    Item item = work.back();
    work.pop_back();
    const std::vector<Symbol> &rhs = g.productions[item.production].rhs;
    if (static_cast<size_t>(item.dot) >= rhs.size() || g.is_terminal(rhs[item.dot])) continue;
    TerminalSet lookahead;
    // What can follow the dotted nonterminal is FIRST of the rest, plus the item's own lookahead
    // if the rest can vanish. For A -> . B C with lookahead x, the items of B get FIRST(C), and x
    // too if C is nullable.
    if (first_of_tail(sets, rhs, item.dot + 1, lookahead)) merge(lookahead, items[item]);
    for (size_t q = 0; q < g.productions.size(); ++q) {
      if (g.productions[q].lhs != rhs[item.dot]) continue;
      Item start{static_cast<int>(q), 0};
      // Must be asked before items[start] creates the entry. An item that arrives with an empty
      // lookahead grows nothing, yet still has to be expanded.
      bool is_new = !items.contains(start);
      if (merge(items[start], lookahead) || is_new) work.push_back(start);
    }
  }
  return items;
}

// Needs a sorted kernel that contains the item; a missing item is not detected and would give the
// position where it would be inserted.
int kernel_index(const State &state, const Item &item) {
  auto it = std::lower_bound(state.kernel.begin(), state.kernel.end(), item);
  return static_cast<int>(it - state.kernel.begin());
}

}  // namespace

FirstSets compute_first_sets(const Grammar &augmented) {
  FirstSets sets;
  sets.nullable.assign(augmented.symbol_count(), false);
  sets.first.assign(augmented.symbol_count(), {});
  for (Symbol t = 0; t < augmented.terminal_count(); ++t) sets.first[t] = {t};
  // FIRST and nullable feed each other through first_of_tail, so both are iterated together until
  // neither changes.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Production &prod : augmented.productions) {
      TerminalSet first;
      bool nullable = first_of_tail(sets, prod.rhs, 0, first);
      changed |= merge(sets.first[prod.lhs], first);
      if (nullable && !sets.nullable[prod.lhs]) sets.nullable[prod.lhs] = changed = true;
    }
  }
  return sets;
}

Automaton build_lr0_states(const Grammar &augmented) {
  Automaton automaton;
  std::map<std::vector<Item>, int> state_of_kernel;
  auto add_state = [&](std::vector<Item> kernel) {
    // try_emplace copies the kernel into the key, which leaves the argument whole for the move
    // into the new state.
    auto [it, inserted] = state_of_kernel.try_emplace(kernel, static_cast<int>(automaton.states.size()));
    if (inserted) automaton.states.push_back(State{std::move(kernel), {}, {}});
    return it->second;
  };
  add_state({{0, 0}});
  // New states are appended while this loop runs, so states are reached by index; a reference held
  // across add_state could dangle.
  for (size_t s = 0; s < automaton.states.size(); ++s) {
    std::map<Symbol, std::vector<Item>> advanced;
    for (const Item &item : lr0_closure(augmented, automaton.states[s].kernel)) {
      const std::vector<Symbol> &rhs = augmented.productions[item.production].rhs;
      if (static_cast<size_t>(item.dot) < rhs.size()) advanced[rhs[item.dot]].push_back({item.production, item.dot + 1});
    }
    for (auto &[symbol, kernel] : advanced) {
      // Sorting gives the same set of items the same map key, whatever order the closure produced,
      // and kernel_index relies on it for its binary search.
      std::sort(kernel.begin(), kernel.end());
      int target = add_state(std::move(kernel));
      automaton.states[s].transitions[symbol] = target;
    }
  }
  return automaton;
}

// Finds, for each kernel item, which lookaheads arise in a successor state by themselves and which
// are handed on from the item, then passes lookaheads along those links until nothing changes.
// Needs the states complete, as links hold state and item indexes.
void compute_lalr_lookaheads(const Grammar &augmented, const FirstSets &first, Automaton &automaton) {
  // A marker beyond every terminal: where it survives a closure, the
  // lookahead propagates from the kernel item instead of arising there.
  const Symbol marker = augmented.symbol_count();
  struct Link {
    int state, item;
  };
  // Keyed by state and kernel item; the links name the successor items that receive whatever
  // lookaheads the key's item has.
  std::map<std::pair<int, int>, std::vector<Link>> propagates_to;

  for (State &state : automaton.states) state.lookaheads.assign(state.kernel.size(), {});
  for (size_t s = 0; s < automaton.states.size(); ++s) {
    const State &state = automaton.states[s];
    for (size_t k = 0; k < state.kernel.size(); ++k) {
      // Each kernel item is closed alone, with the marker as its only lookahead, so a surviving
      // marker is known to come from that item.
      for (const auto &[item, lookahead] : lr1_closure(augmented, first, {{state.kernel[k], {marker}}})) {
        const std::vector<Symbol> &rhs = augmented.productions[item.production].rhs;
        if (static_cast<size_t>(item.dot) >= rhs.size()) continue;
        int target = state.transitions.at(rhs[item.dot]);
        State &to = automaton.states[target];
        int index = kernel_index(to, {item.production, item.dot + 1});
        for (Symbol a : lookahead) {
          if (a == marker) propagates_to[{static_cast<int>(s), static_cast<int>(k)}].push_back({target, index});
          else to.lookaheads[index].insert(a);
        }
      }
    }
  }
  // The start item has no predecessor to pass it a lookahead, so end of input is seeded here,
  // before propagation.
  automaton.states[0].lookaheads[0].insert(kEndOfInput);
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto &[from, links] : propagates_to) {
      const TerminalSet &source = automaton.states[from.first].lookaheads[from.second];
      for (const Link &link : links) changed |= merge(automaton.states[link.state].lookaheads[link.item], source);
    }
  }
}

Tables build_action_tables(const Grammar &augmented, const FirstSets &first, const Automaton &automaton) {
  const size_t state_count = automaton.states.size();
  const int terminal_count = augmented.terminal_count();
  Tables tables;
  tables.action.assign(state_count, std::vector<Action>(terminal_count));
  tables.go_to.assign(state_count, std::vector<int>(augmented.nonterminals.size(), -1));
  tables.default_reduction.assign(state_count, 0);

  for (size_t s = 0; s < state_count; ++s) {
    const State &state = automaton.states[s];
    auto place = [&](Symbol terminal, Action action) {
      Action &slot = tables.action[s][terminal];
      // The first action placed keeps the slot. Transitions are entered before reductions, so a
      // shift stays in the table, and each differing action is recorded against it.
      if (slot.kind == Action::none) slot = action;
      else if (slot != action) tables.conflicts.push_back({static_cast<int>(s), terminal, slot, action});
    };
    for (const auto &[symbol, target] : state.transitions) {
      if (augmented.is_terminal(symbol)) place(symbol, {Action::shift, target});
      else tables.go_to[s][symbol - terminal_count] = target;
    }
    Lr1Items kernel;
    for (size_t k = 0; k < state.kernel.size(); ++k) kernel[state.kernel[k]] = state.lookaheads[k];
    // The kernel alone would miss reductions by empty productions, whose complete items appear
    // only in the closure.
    for (const auto &[item, lookahead] : lr1_closure(augmented, first, kernel)) {
      if (static_cast<size_t>(item.dot) != augmented.productions[item.production].rhs.size()) continue;
      Action action = item.production == 0 ? Action{Action::accept, 0} : Action{Action::reduce, item.production};
      for (Symbol a : lookahead) place(a, action);
    }
  }
  return tables;
}

// Picks the reduction that covers the most terminals in each state and blanks its entries. If
// production 4 has three lookaheads and 7 has one, 4 becomes the default and only the entry for 7
// remains. To be run once: a second run would see just the 7 and replace the default with it.
void choose_default_reductions(Tables &tables) {
  for (size_t s = 0; s < tables.action.size(); ++s) {
    std::map<int, int> lookaheads_of;
    for (const Action &action : tables.action[s]) {
      if (action.kind == Action::reduce) ++lookaheads_of[action.target];
    }
    if (lookaheads_of.empty()) continue;
    // Ties go to the lowest production: std::map iterates in order.
    auto best = std::max_element(lookaheads_of.begin(), lookaheads_of.end(),
                                 [](const auto &a, const auto &b) { return a.second < b.second; });
    tables.default_reduction[s] = best->first;
    for (Action &action : tables.action[s]) {
      if (action == Action{Action::reduce, best->first}) action = {};
    }
  }
}

// Meaningful after choose_default_reductions, which empties the row of a state with a single
// reduction. A remaining shift, accept or other reduction means the lookahead is still needed.
bool reduces_without_lookahead(const Tables &tables, int state) {
  return tables.default_reduction[state] != 0 &&
         std::all_of(tables.action[state].begin(), tables.action[state].end(),
                     [](const Action &a) { return a.kind == Action::none; });
}

// A parse stack is a path of transitions from state 0, so the deepest stack is the longest such
// path, counted in states, start state included. The result is -1 when a cycle makes it unbounded:
// R -> a R | a loops on a, while L -> L a | a gives 3.
int max_stack_depth(const Automaton &automaton) {
  enum Mark { unseen, open, done };
  std::vector<Mark> mark(automaton.states.size(), unseen);
  std::vector<int> depth(automaton.states.size(), 0);
  std::function<int(int)> deepest = [&](int s) -> int {
    // Meeting a state that is still being explored closes a cycle. The -1 then passes straight up
    // through every caller, so the marks left open no longer matter.
    if (mark[s] == open) return -1;
    if (mark[s] == done) return depth[s];
    mark[s] = open;
    int below = 0;
    for (const auto &entry : automaton.states[s].transitions) {
      int d = deepest(entry.second);
      if (d < 0) return -1;
      below = std::max(below, d);
    }
    mark[s] = done;
    return depth[s] = below + 1;
  };
  return deepest(0);
}

std::string describe(const Grammar &augmented, const Conflict &conflict) {
  auto what = [&](const Action &a) -> std::string {
    switch (a.kind) {
      case Action::shift: return "shift to state " + std::to_string(a.target);
      case Action::accept: return "accept";
      case Action::reduce: {
        const Production &p = augmented.productions[a.target];
        std::string text = "reduce by " + std::to_string(a.target) + " (" + augmented.name(p.lhs) + " ->";
        if (p.rhs.empty()) text += " (empty)";
        for (Symbol s : p.rhs) text += " " + augmented.name(s);
        return text + ")";
      }
      case Action::none: break;
    }
    return "no action";
  };
  // A state has one transition per symbol, so two shifts cannot collide and a shift here faces a
  // reduction or accept. A clash between accept and a reduction is labelled reduce/reduce.
  bool shift_involved = conflict.first.kind == Action::shift || conflict.second.kind == Action::shift;
  return "state " + std::to_string(conflict.state) + ": " + (shift_involved ? "shift/reduce" : "reduce/reduce") +
         " conflict on " + augmented.name(conflict.terminal) + ": " + what(conflict.first) + " or " +
         what(conflict.second);
}

}  // namespace parsegen
