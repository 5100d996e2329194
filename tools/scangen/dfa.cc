// Phases 4 and 5: subset construction, then minimisation.
#include <algorithm>
#include <map>

#include "tools/scangen/scangen.h"

namespace scangen {
namespace {

using NfaSet = std::vector<int>;  // sorted

// Collects every state reachable over eps edges, with seeds doubling as the work stack. The seen
// flags drop duplicates and end eps cycles. Sorting makes equal sets compare equal, which the map
// in build_dfa depends on.
NfaSet closure(const Nfa &nfa, NfaSet seeds) {
  std::vector<bool> seen(nfa.states.size());
  NfaSet out;
  while (!seeds.empty()) {
    int s = seeds.back();
    seeds.pop_back();
    if (seen[s]) continue;
    seen[s] = true;
    out.push_back(s);
    for (int t : nfa.states[s].eps) seeds.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The lowest rule number wins, so a set accepting rules 7 and 3 yields 3, and the earlier rule
// takes a tie. 0 means that no rule ends here.
int accepted_rule(const Nfa &nfa, const NfaSet &set) {
  int rule = 0;
  for (int s : set) {
    int a = nfa.states[s].accept;
    if (a != 0 && (rule == 0 || a < rule)) rule = a;
  }
  return rule;
}

}  // namespace

Dfa build_dfa(const Nfa &nfa, const Classes &classes) {
  Dfa dfa;
  dfa.class_count = classes.count();
  std::map<NfaSet, int> known;
  std::vector<NfaSet> pending;
  // Returns the number of a known set, or gives a new set the next number and queues it. Both
  // vectors grow together here.
  auto state_for = [&](NfaSet set) {
    auto [it, fresh] = known.emplace(set, static_cast<int>(dfa.states.size()));
    if (fresh) {
      Dfa::State st;
      st.next.assign(classes.count(), -1);
      st.accept = accepted_rule(nfa, set);
      dfa.states.push_back(st);
      pending.push_back(std::move(set));
    }
    return it->second;
  };
  for (int entry : nfa.entries) dfa.entries.push_back(state_for(closure(nfa, {entry})));
  // States are numbered in discovery order, so pending[i] is state i.
  for (size_t i = 0; i < pending.size(); ++i) {
    for (int k = 1; k < classes.count(); ++k) {
      // One byte can stand for the class because check_classes has ruled out transitions that
      // split it.
      const int byte = classes.first_byte(k);
      NfaSet moved;
      for (int s : pending[i])
        if (nfa.states[s].to >= 0 && nfa.states[s].on[byte]) moved.push_back(nfa.states[s].to);
      // With nowhere to go the entry stays -1, so there is no explicit dead state.
      if (moved.empty()) continue;
      // The target is found before dfa.states[i] is indexed, as state_for may grow that vector and
      // move its elements.
      int target = state_for(closure(nfa, moved));
      dfa.states[i].next[k] = target;
    }
  }
  return dfa;
}

Dfa minimise_dfa(const Dfa &dfa) {
  const int n = static_cast<int>(dfa.states.size());
  // Moore's refinement: start from the accepted rule, split by the blocks
  // of the successors until nothing splits.
  std::vector<int> block(n);
  // States that accept different rules can never merge, so the accepted rule is the first
  // partition.
  for (int s = 0; s < n; ++s) block[s] = dfa.states[s].accept;
  int blocks = -1;
  for (;;) {
    std::map<std::vector<int>, int> ids;
    std::vector<int> next_block(n);
    for (int s = 0; s < n; ++s) {
      // The key starts with the state's old block, so a pass can split blocks but never join them.
      std::vector<int> key{block[s]};
      for (int t : dfa.states[s].next) key.push_back(t < 0 ? -1 : block[t]);
      next_block[s] = ids.emplace(key, static_cast<int>(ids.size())).first->second;
    }
    block = next_block;
    // As blocks only split, an unchanged count means an unchanged partition. The initial -1 forces
    // at least one full pass.
    if (static_cast<int>(ids.size()) == blocks) break;
    blocks = static_cast<int>(ids.size());
  }
  // Number the blocks in the order of their first state, so that the
  // result is as stable as the input.
  std::vector<int> renumber(blocks, -1);
  Dfa out;
  out.class_count = dfa.class_count;
  for (int s = 0; s < n; ++s) {
    if (renumber[block[s]] >= 0) continue;
    renumber[block[s]] = static_cast<int>(out.states.size());
    out.states.push_back(dfa.states[s]);
  }
  // The copied rows still hold old state numbers. They are translated only now, when every block
  // has its new number.
  for (Dfa::State &st : out.states)
    for (int &t : st.next)
      if (t >= 0) t = renumber[block[t]];
  for (int e : dfa.entries) out.entries.push_back(renumber[block[e]]);
  return out;
}

// Remembers the last accepting point while stepping on. If states accept after 1 and 3 bytes and
// the fourth byte has no transition, the result has length 3. An accepting entry state gives a
// match of length 0.
Match longest_match(const Dfa &dfa, const Classes &classes, int start_state, std::string_view text) {
  Match best;
  int s = dfa.entries[start_state];
  for (size_t i = 0;; ++i) {
    if (dfa.states[s].accept) best = {dfa.states[s].accept, static_cast<int>(i)};
    if (i == text.size()) break;
    int k = classes.of[static_cast<unsigned char>(text[i])];
    if (k == 0) k = classes.data_nul_class;
    s = dfa.states[s].next[k];
    if (s < 0) break;
  }
  return best;
}

// Marks the states from which class k can be read, at once or after further steps. The marks
// spread backwards from the direct readers until a pass adds none.
std::vector<bool> states_reading(const Dfa &dfa, int k) {
  const size_t n = dfa.states.size();
  std::vector<bool> reads(n);
  for (size_t s = 0; s < n; ++s) reads[s] = dfa.states[s].next[k] >= 0;
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t s = 0; s < n; ++s) {
      if (reads[s]) continue;
      for (int t : dfa.states[s].next)
        if (t >= 0 && reads[t]) {
          reads[s] = grew = true;
          break;
        }
    }
  }
  return reads;
}

}  // namespace scangen
