// What the reading's other problems say: a stray character, a value or
// block refused, an incomplete tissue type, a quote left open.
#pragma once

#include <string>

#include "checker/diagnostics/codes.h"
#include "checker/diagnostics/diagnostic.h"

struct ProblemReport {
  Code code;
  DiagnosticText message;
  std::string hint;
};

// The same words for every stray character of a byte, shared.
ProblemReport describe_stray_character(char c);
// Whether the production closes a source or detector block.
bool is_block_closing(int production);
// A refusal while `production` was reduced; `message` is the language's.
ProblemReport describe_rejection(int production, const char *message);
// From the tissue block's accumulated properties.
ProblemReport describe_incomplete_tissue(const char *message);
// Where a quote is left open: before a file name, not closed on its line;
// at a quote of this file still open where the file ends; or carried in
// from an earlier file and still open at the end.
enum class OpenQuote { file_name, at_end, carried_in };
ProblemReport describe_open_quote(OpenQuote where);
