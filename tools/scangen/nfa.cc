// Phase 2: rules -> one NFA (Thompson's construction), with one entry per
// start state leading to the rules active there.
#include "tools/scangen/scangen.h"

namespace scangen {
namespace {

// Builds one NFA for all rules by giving each subexpression a fragment with a single way in and a
// single way out, then joining fragments with eps edges. The start state entries are added first,
// so they are states 0 upward. Each rule's exit is marked with its number, and its way in is
// linked from the entries whose bit is set in the rule's states. Fragments hold indices, which
// stay valid while the state vector grows.
struct Fragment {
  int in, out;  // out has no transitions yet
};

class Builder {
 public:
  explicit Builder(Nfa &nfa) : nfa_(nfa) {}

  int add() {
    nfa_.states.emplace_back();
    return static_cast<int>(nfa_.states.size()) - 1;
  }

  Fragment build(const Regex &r) {
    switch (r.kind) {
      case Regex::kSet: {
        int in = add(), out = add();
        // Both states are added before either is indexed, since adding can move the vector's
        // elements.
        nfa_.states[in].on = r.set;
        nfa_.states[in].to = out;
        return {in, out};
      }
      case Regex::kConcat: {
        Fragment a = build(*r.left), b = build(*r.right);
        eps(a.out, b.in);
        return {a.in, b.out};
      }
      case Regex::kAlt: {
        Fragment a = build(*r.left), b = build(*r.right);
        int in = add(), out = add();
        eps(in, a.in);
        eps(in, b.in);
        eps(a.out, out);
        eps(b.out, out);
        return {in, out};
      }
      case Regex::kStar:
      case Regex::kPlus:
      case Regex::kOpt: {
        Fragment a = build(*r.left);
        int in = add(), out = add();
        eps(in, a.in);
        eps(a.out, out);
        // The edge past the body allows zero passes, so x+ goes without it. The edge back allows
        // repeats, so x? goes without that one.
        if (r.kind != Regex::kPlus) eps(in, out);
        if (r.kind != Regex::kOpt) eps(a.out, a.in);
        return {in, out};
      }
    }
    throw TableError("unknown expression kind");
  }

  void eps(int from, int to) { nfa_.states[from].eps.push_back(to); }

 private:
  Nfa &nfa_;
};

}  // namespace

Nfa build_nfa(const std::vector<RuleInput> &rules, const std::vector<Pattern> &patterns,
              int start_state_count) {
  Nfa nfa;
  Builder b(nfa);
  for (int s = 0; s < start_state_count; ++s) nfa.entries.push_back(b.add());
  for (size_t i = 0; i < rules.size(); ++i) {
    Fragment f = b.build(*patterns[i].regex);
    // The exit belongs to this rule alone, so no other rule's number is overwritten.
    nfa.states[f.out].accept = rules[i].number;
    for (int s = 0; s < start_state_count; ++s)
      if (rules[i].states & (1u << s)) b.eps(nfa.entries[s], f.in);
  }
  return nfa;
}

}  // namespace scangen
