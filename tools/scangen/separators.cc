// Phase 8: the separators, bytes the scanner may drop at the start of a
// match before it runs the automaton.
//
// A class qualifies when, from the entry of every start state the scanner
// matches with the automaton, a match that begins with it can only read
// more separators, accepts a rule that drops its text at every step, and,
// when its rule counts a line, is that one byte.  A run of separators is
// then exactly a sequence of dropped matches, and the newlines among them
// are the lines those matches count.
#include "tools/scangen/scangen.h"

namespace scangen {

SeparatorTable find_separators(const Dfa &dfa, const Classes &classes, const std::vector<Dropped> &by_rule,
                               const std::vector<int> &start_states) {
  const int k_count = dfa.class_count;
  auto dropped = [&](int state) {
    int rule = dfa.states[state].accept;
    return rule == 0 ? Dropped::no : by_rule.at(rule - 1);
  };
  auto terminal = [&](int state) {
    for (int k = 1; k < k_count; ++k)
      if (dfa.states[state].next[k] >= 0) return false;
    return true;
  };

  // Candidates: the first step accepts the same kind of dropped rule everywhere.
  std::vector<Dropped> kind(k_count, Dropped::no);
  for (int k = 1; k < k_count; ++k) {
    if (k == classes.data_nul_class) continue;
    Dropped d = Dropped::no;
    bool same = true;
    for (int start : start_states) {
      int t = dfa.states[dfa.entries[start]].next[k];
      Dropped here = t < 0 ? Dropped::no : dropped(t);
      if (here == Dropped::no || (d != Dropped::no && here != d)) same = false;
      if (here == Dropped::line && !terminal(t)) same = false;
      d = here;
    }
    if (same) kind[k] = d;
  }

  // Then every state such a match reaches must drop its text and read
  // nothing but separators whose matches drop text alone.
  for (bool changed = true; changed;) {
    changed = false;
    for (int k = 1; k < k_count; ++k) {
      if (kind[k] != Dropped::text) continue;
      bool holds = true;
      for (int start : start_states) {
        std::vector<bool> seen(dfa.states.size());
        std::vector<int> todo{dfa.states[dfa.entries[start]].next[k]};
        while (holds && !todo.empty()) {
          int s = todo.back();
          todo.pop_back();
          if (seen[s]) continue;
          seen[s] = true;
          if (dropped(s) != Dropped::text) holds = false;
          for (int j = 1; j < k_count; ++j) {
            int t = dfa.states[s].next[j];
            if (t < 0) continue;
            if (kind[j] != Dropped::text) holds = false;
            todo.push_back(t);
          }
        }
      }
      if (!holds) {
        kind[k] = Dropped::no;
        changed = true;
      }
    }
  }

  SeparatorTable table{};
  for (int b = 0; b < 256; ++b) {
    Dropped d = kind[classes.of[b]];
    table[b] = d == Dropped::text ? kSeparator : d == Dropped::line ? kNewlineSeparator : 0;
  }
  return table;
}

}  // namespace scangen
