// Phases 6 and 7: the proof that no match backs up, and the order of the
// states that lets the matcher's tight loop test a state with one
// comparison.
#include "tools/scangen/scangen.h"

namespace scangen {
namespace {

enum Kind { kLiveAccepting, kLive, kSkip, kTerminal, kDead, kKinds };

}  // namespace

Layout lay_out(const Dfa &dfa, const Classes &classes) {
  const int n = static_cast<int>(dfa.states.size());
  std::vector<Kind> kind(n);
  std::vector<unsigned char> skip_byte(n);
  for (int s = 0; s < n; ++s) {
    const Dfa::State &st = dfa.states[s];
    int moving = 0, exit_class = -1;
    bool any = false;
    for (int k = 1; k < dfa.class_count; ++k) {
      if (st.next[k] >= 0) any = true;
      if (st.next[k] != s) {
        ++moving;
        exit_class = k;
      }
    }
    if (!any) {
      kind[s] = st.accept ? kTerminal : kDead;
    } else if (moving == 1 && exit_class != classes.data_nul_class &&
               classes.members[exit_class].count() == 1 && st.next[exit_class] < 0) {
      // Only one byte leaves the state (a NUL in the data stays), and it
      // ends the match, so the matcher may search for that byte instead of
      // stepping, and take the end the byte gives.
      kind[s] = kSkip;
      skip_byte[s] = static_cast<unsigned char>(classes.first_byte(exit_class));
    } else {
      kind[s] = st.accept ? kLiveAccepting : kLive;
    }
  }
  Layout l;
  l.position.assign(n, -1);
  int bounds[kKinds] = {};
  for (int k = kLiveAccepting; k < kDead; ++k) {
    for (int s = 0; s < n; ++s) {
      if (kind[s] != k) continue;
      l.position[s] = static_cast<int>(l.order.size());
      l.order.push_back(s);
      if (k == kSkip) l.skip_byte.push_back(skip_byte[s]);
    }
    bounds[k] = static_cast<int>(l.order.size());
  }
  l.live_end = bounds[kLive];
  l.skip_end = bounds[kSkip];
  l.jam = bounds[kTerminal];
  for (int s = 0; s < n; ++s)
    if (kind[s] == kDead) l.position[s] = l.jam;
  for (int e : dfa.entries)
    if (kind[e] != kLiveAccepting && kind[e] != kLive)
      throw TableError("an entry state must go on reading");
  return l;
}

void check_backing_up(const Dfa &dfa, const std::vector<int> &start_states) {
  for (int start : start_states) {
    const int entry = dfa.entries[start];
    std::vector<bool> seen(dfa.states.size());
    std::vector<int> todo;
    for (int k = 1; k < dfa.class_count; ++k) {
      int t = dfa.states[entry].next[k];
      if (t < 0) throw TableError("start state " + std::to_string(start) + ": no rule matches class " + std::to_string(k));
      todo.push_back(t);
    }
    while (!todo.empty()) {
      int s = todo.back();
      todo.pop_back();
      if (s < 0 || seen[s]) continue;
      seen[s] = true;
      if (!dfa.states[s].accept)
        throw TableError("start state " + std::to_string(start) + ": a match may have to back up");
      for (int k = 1; k < dfa.class_count; ++k) todo.push_back(dfa.states[s].next[k]);
    }
  }
}

}  // namespace scangen
