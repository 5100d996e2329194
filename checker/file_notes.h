// What a file that converts may still get: warnings for what it leaves
// out (tissue types, detectors, photons), plausibility warnings in the
// language's units, and a note for a segmentation file not found.
#pragma once

#include <string>

#include "checker/collector.h"
#include "checker/statement_places.h"
#include "model/sim_config.h"

void note_file(const SimConfig &record, const std::string &file_name, const StatementPlaces &places,
               Collector &out);
