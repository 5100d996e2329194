// Where the converter's reports go: notices, warnings and validation errors
// to standard output, the language's error reports to standard error.  A
// caller that keeps them as values (the reading core) points them at
// streams of its own for the time of one reading.
#pragma once

#include <cstdio>

// The stream for what the converter prints on standard output.
FILE *report_out();
// The stream for what it prints on standard error.
FILE *report_err();

// Points the reports at `out` and `err`; nullptr gives back the standard
// stream.
void set_report_streams(FILE *out, FILE *err);
