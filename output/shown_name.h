// File names as they may reach a terminal or a text form. A name comes
// from the command line and may hold any byte but NUL: an escape sequence
// in it would recolour or retitle the terminal, a newline would forge a
// line of its own. The shown name writes each control character as an
// escape, the bytes that are not one as they are.
#pragma once

#include <string>
#include <string_view>

// `name` with every control character written as an escape: "\n", "\r" and
// "\t" for those, "\xNN" (two lower-case hex digits) for every other byte of
// one: the C0 controls and DEL, a C1 control encoded in UTF-8 (each of its
// two bytes), and a byte 0x80 to 0x9f that is no part of a UTF-8 character
// (a C1 control to a terminal that reads single bytes). Everything else,
// the backslash and UTF-8 letters included, stays as it is, so that a name
// without control characters is shown unchanged.
std::string shown_name(std::string_view name);
