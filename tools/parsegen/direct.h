// Phase 11: the direct-coded drivers, written as code for each state of the
// automaton: one for the path that keeps no positions, one that keeps them
// and goes on after syntax errors.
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

// The same with positions, for a reading that goes on after syntax errors.
// Also in scope: `spans` (a TextSpan beside each value), `token_span()` (the
// span of the token just read), `reducing_by(N, span)` and `reduced(N, span)`
// (called before and after production N's effect), `parse_result` (returned
// at the end of input), `lookahead_taken(top, la)` (whether the lookahead,
// which the state on top would meet by its default reduction, is shifted
// after the reductions it sets off), and `on_syntax_error(top, la)`: at the
// error that la meets in the state on top, kGoOn with top and la set where
// the parse goes on, or the parse's result.  A lookahead that a state meets
// by its default reduction and that no reduction would lead to a shift is an
// error in that state, as the table-driven driver finds it for a policy that
// recovers; every state that reads has a label where the parse goes on with
// the lookahead at hand.
std::string emit_direct_driver_with_positions(const EmitInput &in);

}  // namespace parsegen
