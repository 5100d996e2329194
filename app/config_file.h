// Opening a configuration file for reading, with the program's reports.
#pragma once

#include <cstdio>

// Opens `name` in text mode (CR LF read as LF). When it cannot be opened,
// reports "Error opening file: <reason>" on standard error and
// "Can't open file \"<name>\"" on standard output, and returns nullptr.
FILE *open_config_file(const char *name);
