// Phase 1: the grammar table of lang/grammar.h in the generator's
// numbering, with the token code of each terminal.
#include "tools/parsegen/language.h"

#include <map>

#include "lang/grammar.h"
#include "tools/parsegen/emit.h"

namespace parsegen {

Language load_language() {
  Language out;
  std::map<int, Symbol> symbol_of;
  for (const grammar::Named &t : grammar::kTerminals) {
    // Taken before the push_back below, so the id equals the terminal's index in the list.
    Symbol id = out.grammar.terminal_count();
    symbol_of[t.code] = id;
    out.grammar.terminals.push_back(t.name);
    out.token_codes.push_back(t.code == grammar::ERROR ? kNotAToken : t.code);
    out.value_members.push_back(t.value_member != nullptr ? t.value_member : "");
    if (t.code == grammar::ERROR) out.error_terminal = id;
  }
  // error_terminal is still -1 if the loop met no ERROR entry; the end of input must come first
  // because kEndOfInput is 0.
  if (grammar::kTerminals[0].code != grammar::END_OF_INPUT || out.error_terminal < 0)
    throw TableError("the terminals must begin with the end of input and include error");
  for (const grammar::Named &n : grammar::kNonterminals) {
    // Nonterminal ids start at the terminal count, so this loop must run after the terminals are
    // complete.
    symbol_of[n.code] = out.grammar.symbol_count();
    out.grammar.nonterminals.push_back(n.name);
  }
  auto symbol = [&](int code) {
    auto it = symbol_of.find(code);
    return it == symbol_of.end() ? -1 : it->second;  // check_grammar names it
  };
  for (int i = 0; i < grammar::kProductionCount; ++i) {
    const grammar::Production &p = grammar::kProductions[i];
    // The entry at index 0 must carry number 1, since augment later puts production 0 in front and
    // index and number then agree.
    if (p.number != i + 1)
      throw TableError("production " + std::to_string(i + 1) + " is listed as number " + std::to_string(p.number));
    Production prod{symbol(p.lhs), {}};
    // END_OF_INPUT closes the right side; if it comes first, the production is empty.
    for (int s : p.rhs) {
      if (s == grammar::END_OF_INPUT) break;
      prod.rhs.push_back(symbol(s));
    }
    out.grammar.productions.push_back(prod);
  }
  return out;
}

}  // namespace parsegen
