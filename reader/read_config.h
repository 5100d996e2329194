// The path from a configuration file's name to its record: opening the
// file, the defaults, the parse, the derivation and the validation.
#pragma once

#include <cstdio>

#include "model/sim_config.h"

// Opens `name` in text mode (CR LF read as LF). When it cannot be opened,
// reports "Error opening file: <reason>" on standard error and
// "Can't open file \"<name>\"" on standard output (the name shown as
// output/shown_name.h shows it), and returns nullptr. A file that holds more
// than max_input() bytes (reader/input_limit.h) is refused once they are
// read: the scanner fails to read on and ends the run, and the last line on
// standard error says why ("Can't read file \"<name>\": it holds more than").
FILE *open_config_file(const char *name);

// read_config's results besides 0 (complete and valid).
inline constexpr int READ_PARSE_FAILED = 1;  // the parse did not reach its end
inline constexpr int READ_INVALID = 2;       // validation failed

// Installs the defaults in p, parses fp into it, derives the dependent
// values and validates. Result: 0 when complete and valid, READ_INVALID
// when validation failed, READ_PARSE_FAILED when the parse was aborted.
int read_config(SimConfig *p, FILE *fp);

// As read_config, over a record that read_config or reread_config filled
// before, however that reading ended, and that nothing changed since:
// reset_config gives it back its defaults, at a fraction of the cost of
// clearing it and installing them whole. The record is then the very bytes
// that read_config makes of the file on a cleared one.
int reread_config(SimConfig *p, FILE *fp);

// Opens the file `name` with open_config_file and reads it as read_config
// does into a record of its own, which holds for every file what a record
// cleared for it would (reset_config undoes the file before).
// Result: that record when complete and valid, else nullptr.
const SimConfig *read_config_file(const char *name);
