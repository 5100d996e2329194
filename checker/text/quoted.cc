/*
 * Copies a text between two backquotes, escaping nothing inside it.
 */
#include "checker/text/quoted.h"

std::string quoted(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  return q.append(1, '`').append(text).append(1, '`');
}
