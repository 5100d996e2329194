// Text-mode reading of configuration files: CR LF line ends reach the
// scanner as LF, whichever platform the file was written on.
#pragma once

#include <cstdio>

// Wraps `raw` in a stream that yields its bytes with every CR LF pair
// turned into LF; a lone CR stays. A read error of `raw` sets the error
// indicator of the wrapper. Closing the wrapper closes `raw`.
// Result: the wrapper, or nullptr (raw left open, errno set).
FILE *wrap_text_stream(FILE *raw);

// Opens the file `name` for reading, as fopen(name, "rt") does, wrapped as
// by wrap_text_stream; the file is read through its descriptor, with the
// same reads as an unbuffered stream would make. Result: nullptr with
// errno set when the file cannot be opened.
//
// At most max_input() bytes of the file are read (reader/input_limit.h):
// when it holds more, the read that would pass the limit fails (errno
// EFBIG), after `refused`, when given, was called with the name.
FILE *open_text_file(const char *name, void (*refused)(const char *name) = nullptr);

// Whether the file open_text_file opened last was refused for holding more
// than max_input() bytes.
bool text_file_over_limit();
