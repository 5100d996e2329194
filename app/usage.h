// The one-line usage text of the program.
#pragma once

// Prints the usage line with the program's name as invoked.
void print_usage(const char *program);
