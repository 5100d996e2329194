// One problem found in a configuration file, as every output form shows it.
#pragma once

#include <string>

enum class Severity { error, warning, note };

const char *severity_name(Severity severity);

struct Diagnostic {
  // Stream offsets of the text it concerns: the first byte and one past
  // the last.  -1: the file as a whole.
  long long begin = -1;
  long long end = -1;
  Severity severity = Severity::error;
  const char *code = "";  // stable, one per kind of problem
  std::string message;    // what is wrong
  std::string hint;       // what to do; empty when nothing clear can be said
};
