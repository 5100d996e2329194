// What a file that converts may still get: warnings for what it leaves
// out (tissue types, detectors, photons), the plausibility warnings
// (plausibility.h), and a note for a segmentation file not found.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "checker/diagnostics/collector.h"
#include "checker/reading/statement_places.h"
#include "model/sim_config.h"

void note_file(const SimConfig &record, const std::string &file_name, const StatementPlaces &places,
               Collector &out);

// Whether an integer of the record stands at a limit of the 32-bit range,
// where a larger number given is held; then the statement's text is needed.
bool may_be_saturated(const SimConfig &record, const StatementPlaces &places);
// A warning for each integer given beyond the 32-bit range, which the
// language holds at the nearest limit (`nphotons 99999999999`).
// `statement_text` gives the text of a statement (at least its end).
void note_saturated(const SimConfig &record, const StatementPlaces &places,
                    const std::function<std::string(TextSpan)> &statement_text, Collector &out);
