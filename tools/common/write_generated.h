// Writing a generated header: the text goes to a temporary file beside
// the target, which is then renamed over it, so that a half-written header
// never looks newer than its generator.
#pragma once

#include <string>

namespace generators {

// False, errno telling why, when the file could not be written.
bool write_generated(const std::string &path, const std::string &text);

}  // namespace generators
