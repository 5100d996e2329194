/*
 * Prints the usage line on standard output, not standard error.
 */
#include "app/usage.h"

#include <cstdio>

void print_usage(const char *program) { printf("SYNTAX: %s [-o file]\n", program); }
