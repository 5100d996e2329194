// The plausibility warnings: values a file that converts may give, which
// the simulator runs with, but which in the language's units (lengths in mm,
// times in s, coefficients per mm) look given in another unit or swapped.
#pragma once

#include "checker/diagnostics/collector.h"
#include "checker/reading/statement_places.h"
#include "model/sim_config.h"

void note_implausible(const SimConfig &record, const StatementPlaces &places, Collector &out);
