// A file's new content written beside it and renamed over it, so that the
// file is at every moment either all of its old bytes or all of its new
// ones: a failed write, a full disk or a crash leaves the old file.
#pragma once

#include <string>
#include <string_view>

namespace layout {

// Replaces the file `name` (through a symbolic link, its target) with
// `bytes`, keeping its permissions, through output/replacement_file.h.
// False, with the reason in `error`, when that could not be done; the file
// is then as it was, and no temporary file is left.
bool replace_file(const std::string &name, std::string_view bytes, std::string &error);

// The whole of the file `name`.  False, with the reason, when it could not
// be read to its end.
bool read_whole_file(const std::string &name, std::string &bytes, std::string &error);

}  // namespace layout
