// parsegen OUTPUT: derives the parser's tables from lang/grammar.h and
// writes them as a C++ header. Fails on any grammar problem or conflict.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/parsegen/emit.h"
#include "tools/parsegen/lalr.h"
#include "tools/parsegen/language.h"

namespace {

bool write_atomically(const std::string &path, const std::string &text) {
  // A half-written header must never look newer than the generator.
  std::string partial = path + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

int fail(const std::string &problem) {
  std::fprintf(stderr, "parsegen: %s\n", problem.c_str());
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: parsegen OUTPUT\n");
    return 2;
  }
  parsegen::Language language;
  std::string problem;
  if (!parsegen::load_language(language, problem)) return fail(problem);
  std::vector<std::string> problems = parsegen::check_grammar(language.grammar);
  for (const std::string &p : problems) fail(p);
  if (!problems.empty()) return 1;

  const parsegen::Grammar augmented = parsegen::augment(language.grammar);
  const parsegen::FirstSets first = parsegen::compute_first_sets(augmented);
  parsegen::Automaton automaton = parsegen::build_lr0_states(augmented);
  parsegen::compute_lalr_lookaheads(augmented, first, automaton);
  parsegen::Tables tables = parsegen::build_action_tables(augmented, first, automaton);
  for (const parsegen::Conflict &c : tables.conflicts) fail(parsegen::describe(augmented, c));
  if (!tables.conflicts.empty()) return 1;
  parsegen::choose_default_reductions(tables);

  std::string text = parsegen::emit_tables({augmented, automaton, tables, language.token_codes, language.error_terminal,
                                            parsegen::max_stack_depth(automaton), "lang/grammar.h"},
                                           problem);
  if (text.empty()) return fail(problem);
  if (!write_atomically(argv[1], text)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
