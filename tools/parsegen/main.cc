// parsegen OUTPUT: writes the parser's tables, derived from lang/grammar.h,
// to OUTPUT; parsegen --direct OUTPUT writes the direct-coded driver's body
// instead, and parsegen --direct-positions OUTPUT that of the one with
// positions.  Fails on any grammar problem or conflict.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/write_generated.h"
#include "tools/parsegen/direct.h"
#include "tools/parsegen/emit.h"
#include "tools/parsegen/lalr.h"
#include "tools/parsegen/language.h"

namespace {

// Every problem found, one a line, as one error.
void refuse_any(const std::vector<std::string> &problems) {
  if (problems.empty()) return;
  std::string all = problems[0];
  // The handler in main prefixes only the first line, so the later ones bring their own "parsegen:
  // ".
  for (size_t i = 1; i < problems.size(); ++i) all += "\nparsegen: " + problems[i];
  throw parsegen::TableError(all);
}

}  // namespace

int main(int argc, char **argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  const bool direct = mode == "--direct", with_positions = mode == "--direct-positions";
  // A first argument that is neither flag leaves both booleans false and ends here with status 2;
  // failures further on give 1.
  if (argc != 2 && !direct && !with_positions) {
    std::cerr << "usage: parsegen [--direct | --direct-positions] OUTPUT\n";
    return 2;
  }
  const char *output = argv[argc - 1];
  try {
    const parsegen::Language language = parsegen::load_language();
    refuse_any(parsegen::check_grammar(language.grammar));

    const parsegen::Grammar augmented = parsegen::augment(language.grammar);
    const parsegen::FirstSets first = parsegen::compute_first_sets(augmented);
    parsegen::Automaton automaton = parsegen::build_lr0_states(augmented);
    // Fills the lookaheads inside the automaton, which build_action_tables then reads, so these
    // two calls cannot change places.
    parsegen::compute_lalr_lookaheads(augmented, first, automaton);
    parsegen::Tables tables = parsegen::build_action_tables(augmented, first, automaton);
    std::vector<std::string> conflicts;
    for (const parsegen::Conflict &c : tables.conflicts) conflicts.push_back(parsegen::describe(augmented, c));
    // Conflicts must stop the run before defaults are chosen, as the emitters expect tables
    // without any.
    refuse_any(conflicts);
    parsegen::choose_default_reductions(tables);
    // EmitInput holds references to augmented, automaton and tables, so they must outlive it, but
    // it has its own copies of the token codes and value members.
    const parsegen::EmitInput in = {augmented, automaton, tables, language.token_codes,
                                    language.error_terminal, parsegen::max_stack_depth(automaton),
                                    "lang/grammar.h", language.value_members};
    // The whole text is built before the output is touched, so a TableError thrown by an emitter
    // leaves an existing file as it was.
    const std::string text = direct           ? parsegen::emit_direct_driver(in)
                             : with_positions ? parsegen::emit_direct_driver_with_positions(in)
                                              : parsegen::emit_tables(in);

    if (!generators::write_generated(output, text)) {
      // write_generated restores errno after removing its partial file, so the message here tells
      // of the failed write or rename and not of the cleanup.
      std::perror(output);
      return 1;
    }
  } catch (const parsegen::TableError &e) {
    std::cerr << "parsegen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
