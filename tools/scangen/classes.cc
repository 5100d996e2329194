// Phase 3: the class table -> byte-to-class map, and the proof that the
// rules read every class as one byte.
#include "tools/scangen/scangen.h"

namespace scangen {

// Maps each of the 256 byte values to one class and checks that the automaton needs no finer
// distinction. Listed bytes are placed first, then the leftovers go to the one class marked as
// rest, so no byte ends up in two classes or in none. check_classes then holds the byte
// transitions of the NFA against that map, which is what lets build_dfa try one byte for a whole
// class.
Classes build_classes(const std::vector<ClassInput> &table, int data_nul_class) {
  Classes c;
  c.data_nul_class = data_nul_class;
  c.of.fill(-1);
  int rest = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].number != static_cast<int>(i))
      throw TableError("class " + std::to_string(table[i].number) + " out of order");
    ByteSet set;
    if (table[i].rest) {
      if (rest >= 0) throw TableError("two classes of the remaining bytes");
      rest = static_cast<int>(i);
    } else {
      set = parse_set_members(table[i].members);
    }
    for (int b = 0; b < 256; ++b) {
      if (!set[b]) continue;
      if (c.of[b] >= 0)
        throw TableError("byte " + std::to_string(b) + " in classes " + std::to_string(c.of[b]) +
                         " and " + std::to_string(i));
      c.of[b] = static_cast<int>(i);
    }
    c.members.push_back(set);
  }
  for (int b = 0; b < 256; ++b) {
    if (c.of[b] >= 0) continue;
    if (rest < 0) throw TableError("byte " + std::to_string(b) + " in no class");
    c.of[b] = rest;
    c.members[rest].set(b);
  }
  // With the NUL alone in class 0, loops over classes can start at 1, and a NUL in the data is
  // read as data_nul_class instead.
  if (c.of[0] != 0 || c.members[0].count() != 1) throw TableError("class 0 must be the NUL alone");
  if (data_nul_class <= 0 || data_nul_class >= c.count()) throw TableError("bad class for a data NUL");
  return c;
}

void check_classes(const Nfa &nfa, const Classes &classes) {
  for (const Nfa::State &s : nfa.states) {
    // States without a target have only eps edges and read no byte.
    if (s.to < 0) continue;
    for (int k = 1; k < classes.count(); ++k) {
      ByteSet in = s.on & classes.members[k];
      // A transition takes a class whole or not at all: for a class of a and b, one on a alone
      // leaves a partial overlap and throws.
      if (in.any() && in != classes.members[k])
        throw TableError("a rule tells bytes of class " + std::to_string(k) + " apart");
    }
    bool nul = s.on[0];
    bool as_data = (s.on & classes.members[classes.data_nul_class]).any();
    if (nul != as_data)
      throw TableError("a rule reads a NUL unlike class " + std::to_string(classes.data_nul_class));
  }
}

}  // namespace scangen
