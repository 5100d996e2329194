// Phase 10: the tables as a C++ header for the parse driver.
#pragma once

#include <string>
#include <vector>

#include "tools/parsegen/lalr.h"

namespace parsegen {

inline constexpr int kNotAToken = -1;  // a terminal the scanner never returns

struct EmitInput {
  const Grammar &augmented;
  const Automaton &automaton;
  const Tables &tables;       // defaults chosen, no conflicts
  std::vector<int> token_codes;  // by terminal: its token code, or kNotAToken
  Symbol error_terminal;
  int max_depth;
  std::string origin;  // named in the header's first line
  // By terminal: the member of its value that a shift copies (the one the
  // scanner writes); empty, or none given, for the whole value.
  std::vector<std::string> value_members = {};
};

// The header text; throws TableError when a value does not fit the table
// types.
std::string emit_tables(const EmitInput &in);

}  // namespace parsegen
