// One line of lumencheck's JSON form, read by a strict JSON reader of its
// own and held to the shape docs/diagnostics.schema.json gives it: one
// object, the eight keys each once (and left_out, a count for each code),
// every string well-formed UTF-8 with no raw control character, every place
// an integer or null. The reader allocates nothing once its buffers have
// grown, so that a run of many diagnostics costs no more than reading them.
#pragma once

#include <string>
#include <string_view>

class DiagnosticLine {
 public:
  // Empty when `line` (without its newline) is a diagnostic of the file
  // `file` in the schema's shape; otherwise what is wrong and at which byte.
  std::string error(std::string_view line, std::string_view file);

 private:
  std::string key_, value_;
};
