// The language's words as the server shows them: where each keyword may
// stand (from the parser's tables) and what the table of the language says
// of it.
#pragma once

#include <string>
#include <vector>

namespace lsp {

enum class WordKind { statement, block, tissue_property, probe_property, flag, other };

// Where the keyword `token` stands in the grammar.
WordKind kind_of(int token);

// How an editor tells the keywords apart: those that begin statements and
// blocks, a block's properties, the flags.
enum class WordRole { keyword, property, flag };
WordRole role_of(int token);

struct WordFacts {
  std::string spelling;       // as messages name it
  std::string unit;           // in the language's units; empty for none
  std::string meaning;        // one sentence
  std::string default_value;  // empty when there is none to tell
  std::string range;          // the values validation allows; empty for any
  // The effective record's keys of the values it sets (a range sets two);
  // none for a block's keyword.
  std::vector<std::string> fields;
};

// What is known of the keyword `token`; an empty spelling for no keyword.
WordFacts facts_of(int token);

// The hover text of a keyword: its meaning, unit, default and range, in
// Markdown or as plain text.
std::string describe(int token, bool markdown);

}  // namespace lsp
