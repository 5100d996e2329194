// Reading one configuration file into a record.
#pragma once

#include <cstdio>

#include "model/sim_config.h"

// Installs the defaults in p, parses fp into it, derives the dependent
// values and validates. Result: 0 when complete and valid, 2 when
// validation failed, another non-zero value when the parse was aborted.
int read_config(SimConfig *p, FILE *fp);

// Opens the file `name` (reporting a failure as open_config_file does) and
// reads it with read_config into a record of its own, cleared again for
// every file. Result: that record when complete and valid, else nullptr.
const SimConfig *read_config_file(const char *name);
