// What the reading's other problems say: a stray character, a value or
// block refused, an incomplete tissue type, a quote left open.
#pragma once

#include <string>

#include "checker/codes.h"

struct ProblemReport {
  Code code;
  std::string message;
  std::string hint;
};

ProblemReport describe_stray_character(char c);
// Whether the production closes a source or detector block.
bool is_block_closing(int production);
// A refusal while `production` was reduced; `message` is the language's.
ProblemReport describe_rejection(int production, const char *message);
// From the tissue block's accumulated properties.
ProblemReport describe_incomplete_tissue(const char *message);
// A quote opened and not closed on its line; at_end: still open where the
// file ends.
ProblemReport describe_open_quote(bool at_end);

// The language's message without its trailing newlines.
std::string trimmed(const char *message);
