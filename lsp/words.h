// The language's words as the server shows them, from the table of the
// language's keywords (lang/keywords.h): where each may stand and what it
// is.  What may come at a place comes from the parser's tables
// (the reading core's GrammarWalk).
#pragma once

#include <string>
#include <vector>

namespace lsp {

enum class WordKind { statement, block, tissue_property, probe_property, flag, other };

// What kind of keyword `token` is; `other` for no keyword.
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
  std::string accepted;       // what validation accepts; empty for anything
  // The effective record's keys of the values it sets (a range sets two);
  // none for a block's keyword.
  std::vector<std::string> fields;
};

// What is known of the keyword `token`; an empty spelling for no keyword.
WordFacts facts_of(int token);

// The hover text of a keyword: its meaning, unit, default and accepted values, in
// Markdown or as plain text.
std::string describe(int token, bool markdown);

}  // namespace lsp
