// Reading one configuration file into a record.
#pragma once

#include <cstdio>

#include "model/sim_config.h"

// Installs the defaults in p, parses fp into it, derives the dependent
// values and validates. Result: 0 when complete and valid, 2 when
// validation failed, another non-zero value when the parse was aborted.
int read_config(SimConfig *p, FILE *fp);
