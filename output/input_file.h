// The simulator's input file.
#pragma once

#include "model/sim_config.h"

// The output name that means standard output.
inline constexpr const char *STDOUT_NAME = "-";

// Writes the completed record to the file `name`, or to standard output
// when name is exactly "-". Result: 0 when written, 1 on failure (reported).
int write_input_file(const SimConfig &config, const char *name);
