// The effect of each production, run by the driver as it reduces.
#pragma once

#include "lang/lexmod.h"

enum class Effect { proceed, abort_parse };

// Applies production `number` to the values of its right side (rhs[0] is
// the first symbol's) and sets the left side's value in `result`, which
// arrives holding a copy of rhs[0].
Effect apply_production(int number, const TokenValue *rhs, TokenValue &result);
