// The values a file ends up with, from its effective record: what a
// statement or a block's property set, and where the value in force came
// from (this statement, a later one, the default, a derivation).
#pragma once

#include <string>

#include "lsp/outline.h"

namespace lsp {

// "`dy` = 1 mm, taken from `dx` on line 9"; empty when the file does not
// convert or the keyword sets no value of the record.
std::string effective_value(Context &c, const std::vector<Statement> &all, const Found &at);

// The values of the entry a block registered, each with its origin.
std::string block_values(Context &c, const Statement &s);

// The value in force of what the statement `token` sets, with its origin:
// for a keyword not (yet) in the file, "`c0` = 299792458000 mm/s, the default".
std::string record_value(Context &c, int token);

// What a block's `}` (or the block, for its keyword) registers, in words.
std::string registration_text(const Statement &s, std::size_t closing_or_npos);

}  // namespace lsp
