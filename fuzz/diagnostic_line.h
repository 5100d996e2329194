// One line of lumencheck's JSON form, read in one pass by JSON's grammar
// (no tree is built, nothing allocated) and held to the shape
// docs/diagnostics.schema.json gives it: one object, the eight keys each
// once (and left_out, a count for each code), every place an integer or
// null, all three or none. The grammar is JSON's own: strings well-formed
// UTF-8 with no raw control character, escapes with their surrogate pairs,
// nothing after the object; tests/check holds it to nlohmann's parser.
#pragma once

#include <string>
#include <string_view>

// Empty when `line` (without its newline) is a diagnostic of the file
// `file` in the schema's shape; otherwise what is wrong.
std::string diagnostic_line_error(std::string_view line, std::string_view file);
