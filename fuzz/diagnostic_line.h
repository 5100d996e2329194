// Lines of lumencheck's JSON form, read by nlohmann's parser event by
// event (no tree is built) and each held to the shape
// docs/diagnostics.schema.json gives it: one object, the eight keys each
// once (and left_out, a count for each code), every place an integer or
// null, all three or none. The parser holds the JSON's own rules: strings
// well-formed UTF-8 with no raw control character, nothing after the object.
#pragma once

#include <string>
#include <string_view>

// Empty when `line` (without its newline) is a diagnostic of the file
// `file` in the schema's shape; otherwise what is wrong.
std::string diagnostic_line_error(std::string_view line, std::string_view file);

// The same of every line of `lines` (each with its newline, as one file's
// diagnostics are written), read by one run of the parser as the items of
// an array; otherwise what is wrong, and the line.
std::string diagnostic_lines_error(std::string_view lines, std::string_view file);
