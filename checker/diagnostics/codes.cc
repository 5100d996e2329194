/*
 * Looks up diagnostic kinds by enumerator or by stable name, and gives severities their printed
 * words.
 */
#include "checker/diagnostics/codes.h"

#include <cstring>

// Checks the number of rows, not their order; it relies on diagnostics_left_out being the last
// enumerator.
static_assert(sizeof kCodes / sizeof kCodes[0] == static_cast<int>(Code::diagnostics_left_out) + 1,
              "every kind has its row");

const CodeInfo &code_info(Code code) {
  // The rows are in the order of the enumeration.
  return kCodes[static_cast<int>(code)];
}

const CodeInfo *find_code(const char *name) {
  // Exact, case-sensitive match.
  for (const CodeInfo &info : kCodes)
    if (std::strcmp(info.name, name) == 0) return &info;
  return nullptr;
}

const char *severity_name(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::note: return "note";
  }
  return "error";
}
