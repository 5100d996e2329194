// std::to_chars for doubles, the three forms the programs write: the
// shortest text that reads back to the value, fixed with a number of
// decimals, and general with a number of significant digits.  Where the
// standard library lacks them (libc++ before 14, as in Debian's emscripten)
// the same bytes come from printf and strtod (the *_by_printf functions,
// built everywhere so that the native tests hold them to std::to_chars).
#pragma once

#include <charconv>

#if defined(__cpp_lib_to_chars) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000)
#define LUMENPREP_LIBRARY_FLOAT_TO_CHARS 1
#else
#define LUMENPREP_LIBRARY_FLOAT_TO_CHARS 0
#endif

namespace float_chars {

// As std::to_chars(first, last, value): fixed or scientific, whichever is
// shorter (fixed on a tie), with the fewest digits that read back exactly.
std::to_chars_result shortest_by_printf(char *first, char *last, double value);
// As std::to_chars(first, last, value, std::chars_format::fixed, decimals).
std::to_chars_result fixed_by_printf(char *first, char *last, double value, int decimals);
// As std::to_chars(first, last, value, std::chars_format::general, digits).
std::to_chars_result general_by_printf(char *first, char *last, double value, int digits);

inline std::to_chars_result shortest(char *first, char *last, double value) {
#if LUMENPREP_LIBRARY_FLOAT_TO_CHARS
  return std::to_chars(first, last, value);
#else
  return shortest_by_printf(first, last, value);
#endif
}

inline std::to_chars_result fixed(char *first, char *last, double value, int decimals) {
#if LUMENPREP_LIBRARY_FLOAT_TO_CHARS
  return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
#else
  return fixed_by_printf(first, last, value, decimals);
#endif
}

inline std::to_chars_result general(char *first, char *last, double value, int digits) {
#if LUMENPREP_LIBRARY_FLOAT_TO_CHARS
  return std::to_chars(first, last, value, std::chars_format::general, digits);
#else
  return general_by_printf(first, last, value, digits);
#endif
}

}  // namespace float_chars
