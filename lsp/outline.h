// A document's statements as its tokens show them: each parameter, flag
// setting and block with the tokens it spans, a block's properties, and
// what each block registers (which tissue type, source or detector, or why
// none).  Found by the parser's automaton over the tokens, so that a file
// with errors still has an outline.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lsp/features.h"

namespace lsp {

// Token indices, first and last included.
struct TokenRun {
  std::size_t first = 0, last = 0;
};

struct Statement {
  TokenRun tokens;
  int keyword = 0;                     // the token code of its first word
  std::vector<TokenRun> properties;    // in a block
  std::vector<std::size_t> closings;   // a block's `}`: its token indices
  // A block's registrations, one per `}`: the index it registers (tissue
  // types from 1, sources and detectors from 0), or -1 with the reason.
  struct Registration {
    std::size_t closing;  // token index of the `}`
    int index;
    std::string why_not;
  };
  std::vector<Registration> registrations;
  std::string never_registered;  // a block without a `}`: why
};

std::vector<Statement> statements(Context &c);

// The statement that token `i` belongs to, or -1; and its property, or -1.
struct Found {
  long statement = -1;
  long property = -1;
};
Found statement_at(const std::vector<Statement> &all, std::size_t token);

// The token at byte offset `at` (also when `at` is just past its end), or -1.
long token_at(Context &c, std::size_t at);

std::string text_of(Context &c, std::size_t token);
// 1-based line of an offset, as the core counts them (LF ends a line).
int line_of(Context &c, std::size_t offset);

}  // namespace lsp
