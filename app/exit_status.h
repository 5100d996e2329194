// The exit statuses of the programs.
#pragma once

inline constexpr int EXIT_OK = 0;        // everything done
inline constexpr int EXIT_FAILED = 1;    // a problem of the input, a file or the command line
inline constexpr int EXIT_INTERNAL = 2;  // memory exhausted, or a failure of the scanner
