/*
 * Answers questions about a token code from the language's keyword table. A code that is no
 * keyword is looked up as null and gives a plain result, not a failure: the kind `other`, or empty
 * facts, which describe in turn gives as empty text.
 */
#include "lsp/words.h"

#include "lang/keywords.h"

namespace lsp {

WordKind kind_of(int token) {
  const language::Keyword *k = language::keyword(token);
  if (k == nullptr) return WordKind::other;
  switch (k->kind) {
    case language::Kind::statement:
      return WordKind::statement;
    case language::Kind::block:
      return WordKind::block;
    case language::Kind::tissue_property:
      return WordKind::tissue_property;
    case language::Kind::probe_property:
      return WordKind::probe_property;
    case language::Kind::flag:
      // Leaves the switch for the return below, so flag is also the answer for a kind not listed.
      break;
  }
  return WordKind::flag;
}

WordRole role_of(int token) {
  switch (kind_of(token)) {
    case WordKind::tissue_property:
    case WordKind::probe_property:
      return WordRole::property;
    case WordKind::flag:
      return WordRole::flag;
    default:
      break;
  }
  // Reached by statements, blocks and codes that are no keyword alike.
  return WordRole::keyword;
}

WordFacts facts_of(int token) {
  WordFacts f;
  const language::Keyword *k = language::keyword(token);
  if (k == nullptr) return f;
  f.spelling = k->spellings[0];
  f.unit = k->unit;
  f.meaning = k->meaning;
  f.default_value = k->default_value;
  f.accepted = k->accepted;
  // Null slots are skipped, so the list holds only real keys.
  for (const char *field : k->fields)
    if (field != nullptr) f.fields.push_back(field);
  return f;
}

// Markdown marks the name only; blank lines part the optional paragraphs in both forms.
std::string describe(int token, bool markdown) {
  const WordFacts f = facts_of(token);
  if (f.spelling.empty()) return {};
  std::string text = markdown ? "**" + f.spelling + "**" : f.spelling;
  if (!f.meaning.empty()) text += ": " + f.meaning;
  if (!f.unit.empty()) text += "\n\nUnit: " + f.unit;
  if (!f.default_value.empty()) text += "\n\nDefault: " + f.default_value;
  if (!f.accepted.empty()) text += "\n\nAccepted: " + f.accepted;
  return text;
}

}  // namespace lsp
