#include "lsp/words.h"

#include <algorithm>

#include "checker/messages/spellings.h"
#include "checker/messages/units.h"
#include "format/grammar_walk.h"
#include "lang/lexmod.h"

namespace lsp {

namespace {

bool takes(const std::vector<int> &tokens, int token) {
  return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

std::vector<int> expected_after(std::initializer_list<int> tokens) {
  layout::GrammarWalk walk;
  for (int t : tokens) walk.feed(t);
  return walk.expected();
}

}  // namespace

WordKind kind_of(int token) {
  static const std::vector<int> statements = expected_after({});
  static const std::vector<int> tissue = expected_after({TISSUE, '{'});
  static const std::vector<int> probe = expected_after({SOURCE, '{'});
  static const std::vector<int> flags = expected_after({SET_FLAG});
  if (takes(statements, token)) {
    return takes(expected_after({token}), '{') ? WordKind::block : WordKind::statement;
  }
  if (takes(tissue, token)) return WordKind::tissue_property;
  if (takes(probe, token)) return WordKind::probe_property;
  if (takes(flags, token)) return WordKind::flag;
  return WordKind::other;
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
  return WordRole::keyword;
}

WordFacts facts_of(int token) {
  WordFacts f;
  if (const char *name = keyword_name(token)) f.spelling = name;
  if (const char *unit = keyword_unit(token)) f.unit = unit;
  return f;
}

std::string describe(int token, bool markdown) {
  const WordFacts f = facts_of(token);
  if (f.spelling.empty()) return {};
  std::string text = markdown ? "**" + f.spelling + "**" : f.spelling;
  if (!f.meaning.empty()) text += ": " + f.meaning;
  if (!f.unit.empty()) text += "\n\nUnit: " + f.unit;
  if (!f.default_value.empty()) text += "\n\nDefault: " + f.default_value;
  if (!f.range.empty()) text += "\n\nRange: " + f.range;
  return text;
}

}  // namespace lsp
