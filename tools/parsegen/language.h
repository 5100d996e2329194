// The configuration language's grammar (lang/grammar.h) in the generator's
// numbering: terminals first, in their listed order, then nonterminals.
#pragma once

#include <string>
#include <vector>

#include "tools/parsegen/lalr.h"

namespace parsegen {

struct Language {
  Grammar grammar;
  std::vector<int> token_codes;  // by terminal; kNotAToken for error
  // By terminal: the member of its value the scanner writes, or empty.
  std::vector<std::string> value_members;
  Symbol error_terminal = -1;
};

// Throws TableError when the table is malformed.
Language load_language();

}  // namespace parsegen
