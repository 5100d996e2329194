// The parser's automaton walked over a file's tokens, without the statement
// effects: where each token stands in the grammar (a statement's first word,
// a block's item, or inside a statement), and which tokens the grammar
// takes next.  Everything comes from the tables that tools/parsegen derives
// from lang/grammar.h.
#pragma once

#include <vector>

namespace layout {

enum class Standing {
  statement,  // the first token of a statement
  item,       // a property of a block, or its `}`
  inside,     // any other token of a statement
};

class GrammarWalk {
 public:
  GrammarWalk();

  // Where `token` would stand if it came next; `inside` also for a token
  // the grammar does not take here.
  Standing standing(int token) const;
  // Takes the next token.  False when the grammar takes none such here:
  // then, as the parser recovers, the walk goes back to the statements'
  // level and takes the token there if it can (else it is passed over).
  bool feed(int token);
  // The tokens the grammar takes next, in the order of the grammar's
  // terminals (0: the end of the file).  With `within_block`, inside a
  // block only what goes on with it: the grammar also takes a statement
  // there, ending the block without its `}` (which registers nothing).
  std::vector<int> expected(bool within_block = false) const;

 private:
  // The state in which `terminal` would be shifted, after the reductions
  // it sets off; -1 when it is an error here, or when `within_block` and
  // it would end an open block.
  int shifting_state(int terminal, std::vector<int> *after, bool within_block = false) const;
  std::vector<int> stack_;
};

}  // namespace layout
