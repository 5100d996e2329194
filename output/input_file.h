// The simulator's input file.
#pragma once

#include "model/sim_config.h"
#include "output/output_file.h"

// Writes the completed record to the file `name`, or to standard output
// when name is exactly STDOUT_NAME. Result: 0 when written, 1 on failure
// (reported as OutputFile::finish does, an incomplete file removed).
int write_input_file(const SimConfig &config, const char *name);

// The same bytes written to `stream` as to standard output: flushed at the
// end, not closed.
int write_input_file_to(const SimConfig &config, FILE *stream);
