/*
 * Copies a message and drops the newlines at its end; null gives an empty string.
 */
#include "checker/text/trimmed.h"

std::string trimmed(const char *message) {
  std::string s = message != nullptr ? message : "";
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}
