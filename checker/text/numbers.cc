/*
 * Formats doubles for messages through a stack buffer, either rounded to ten significant digits or
 * in the shortest exact form.
 */
#include "checker/text/numbers.h"

#include <cstdio>

#include "output/float_chars.h"

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string given_number(double value) {
  char text[32];
  const std::to_chars_result r = float_chars::shortest(text, text + sizeof text, value);
  // The end is taken from r.ptr, not from a terminating null.
  return std::string(text, r.ptr);
}
