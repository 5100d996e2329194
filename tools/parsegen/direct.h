// Phase 11: the direct-coded driver, written as code for each state of the
// automaton, for the path that keeps no positions.
#pragma once

#include <string>

#include "tools/parsegen/emit.h"

namespace parsegen {

// The statements of the driver's body, to be included where these are in
// scope: `states` and `values` (the stacks, kMaxDepth deep at least), `top`
// (0, with the start state's value in values[0]), `la` (an int), a function
// `next_token()` (the next token code, 0 at the end of input), `yylval`,
// `effect<N>`, `apply_effect<N>` and `kEffectCanAbort<N>` (lang/actions.h), and
// `after_syntax_error(top, la)`, whose result the driver returns.
//
// The code follows every stack the parse can build (they are finitely many):
// a state that reduces without reading is coded in line where it is entered,
// so that its production, what it pops and the state it uncovers are
// constants wherever the stacks that reach it allow.  Throws TableError when
// the stack has no bound or outgrows it, a reduction finds no goto, the end
// of input would be shifted, or reductions without reading would go round
// for ever.
std::string emit_direct_driver(const EmitInput &in);

}  // namespace parsegen
