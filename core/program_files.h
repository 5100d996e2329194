// The programs' reading of files named on a command line: printed as each
// program prints, and carrying the scanner's start state and line count
// from one file to the next, as the language defines.
#pragma once

#include <string>

namespace lumen {

// lumenprep's conversion of the configuration file `name` into `output`
// ("-": standard output).  Result: 0 when converted and written, else 1.
int convert_file(const char *name, const char *output);

// lumenview's picture of the configuration file `name`, into `svg`.
// Result: 0 when drawn, else 1.
int draw_file(const char *name, std::string &svg);

}  // namespace lumen
