// Counting the newlines of a text, many bytes a step: every byte a
// configuration file holds passes through this once in lumencheck.
#pragma once

#include <cstddef>

std::size_t count_newlines(const char *text, std::size_t size);
