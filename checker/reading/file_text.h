// A configuration file's text as the scanner reads it: through the text
// layer (CR LF as LF), so that the scanner's offsets are offsets in it.
#pragma once

#include <string>

// Reads the file `name` into `text`: all of it, or (`upto` >= 0) at least
// through the line that holds offset `upto`.  False with `error` set
// ("cannot open the file: ...", "cannot read the file: ...") on failure.
bool read_file_text(const std::string &name, long long upto, std::string &text, std::string &error);
