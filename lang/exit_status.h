// The exit statuses of the programs, and of the language's reader where a
// problem ends the run.
#pragma once

inline constexpr int EXIT_OK = 0;        // everything done
inline constexpr int EXIT_FAILED = 1;    // a problem of the input, a file or the command line
inline constexpr int EXIT_INTERNAL = 2;  // memory exhausted, or a failure of the scanner
