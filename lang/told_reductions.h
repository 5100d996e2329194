// The reductions a policy with positions is told of (ReadPolicy::reduced):
// those of statements, of blocks and of the blocks' properties, each after
// its effect; not those of the numbers, vectors, ranges and flag values
// inside them, nor the list of statements growing, which make most of the
// reductions of a long file and tell a reader of statements nothing.
// Both drivers with positions ask this table, so that they tell the same.
#pragma once

#include "lang/grammar.h"

namespace grammar {

constexpr bool told_to_policy(int number) {
  return is_parameter(number) || is_flag_setting(number) || block_of(number) != 0 || is_property(number) ||
         is_block_statement(number);
}

// Looked up at every reduction: made at compile time, so that a driver
// that knows the production where it reduces tests nothing at run time.
struct ToldTable {
  bool at[kProductionCount + 1] = {};
  constexpr ToldTable() {
    for (int p = 1; p <= kProductionCount; ++p) at[p] = told_to_policy(p);
  }
};
inline constexpr ToldTable kTold;

}  // namespace grammar
