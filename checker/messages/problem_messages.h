// What the reading's other problems say: a stray character, a value or
// block refused, an incomplete tissue type, a quote left open.
#pragma once

#include <string>
#include <string_view>

#include "checker/diagnostics/codes.h"
#include "checker/diagnostics/diagnostic.h"

struct ProblemReport {
  Code code;
  DiagnosticText message;
  std::string hint;
};

// The same words for every stray character of a byte, shared.
ProblemReport describe_stray_character(char c);
// A stray character of several bytes (one UTF-8 character, named with its
// code point), or a run of `count` of the same byte.  `instead`, when given,
// receives the ASCII character meant (`-` for an en dash), or stays empty.
ProblemReport describe_stray_text(std::string_view character, long count, std::string *instead = nullptr);
// The lone carriage returns of a file, `count` of them.
ProblemReport describe_carriage_returns(long count);
// Whether the production closes a source or detector block.
bool is_block_closing(int production);
// A refusal while `production` was reduced; `message` is the language's.
ProblemReport describe_rejection(int production, const char *message);
// A second `}` of a source or detector block, whose second registration
// is refused.
ProblemReport describe_closing_again(int production, const char *message);
// The keyword token of the property whose value registration's message
// refuses (`pos` for "Source position not defined"), or 0.
int refused_property(const char *message);
// An NA above the largest that looks like an angle in degrees: true, with
// the warning in `out` and the NA it stands for in `meant`.
bool describe_aperture(bool source, double na, ProblemReport &out, std::string *meant = nullptr);
// From the tissue block's accumulated properties.
ProblemReport describe_incomplete_tissue(const char *message);
// Where a quote is left open: before a file name, not closed on its line;
// at a quote of this file still open where the file ends; or carried in
// from an earlier file and still open at the end.
enum class OpenQuote { file_name, at_end, carried_in };
ProblemReport describe_open_quote(OpenQuote where);
