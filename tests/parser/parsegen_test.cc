// The generator's phases on grammars small enough to check by hand, and the
// facts of the configuration language's own tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/parsegen/direct.h"
#include "tools/parsegen/emit.h"
#include "tools/parsegen/lalr.h"
#include "tools/parsegen/language.h"

namespace parsegen {
namespace {

using Rules = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Terminals are listed without $end; the first rule's left side is the start.
Grammar make_grammar(const std::vector<std::string> &terminals, const Rules &rules) {
  Grammar g;
  g.terminals.push_back("$end");
  g.terminals.insert(g.terminals.end(), terminals.begin(), terminals.end());
  for (const auto &rule : rules) {
    if (std::find(g.nonterminals.begin(), g.nonterminals.end(), rule.first) == g.nonterminals.end())
      g.nonterminals.push_back(rule.first);
  }
  auto symbol = [&](const std::string &name) {
    for (int t = 0; t < g.terminal_count(); ++t)
      if (g.terminals[t] == name) return t;
    for (size_t n = 0; n < g.nonterminals.size(); ++n)
      if (g.nonterminals[n] == name) return g.nonterminal(static_cast<int>(n));
    ADD_FAILURE() << "unknown symbol " << name;
    return -1;
  };
  for (const auto &[lhs, rhs] : rules) {
    Production p{symbol(lhs), {}};
    for (const std::string &s : rhs) p.rhs.push_back(symbol(s));
    g.productions.push_back(p);
  }
  return g;
}

struct Built {
  Grammar augmented;
  FirstSets first;
  Automaton automaton;
  Tables tables;
};

Built build(const Grammar &g) {
  Built b{augment(g), {}, {}, {}};
  b.first = compute_first_sets(b.augmented);
  b.automaton = build_lr0_states(b.augmented);
  compute_lalr_lookaheads(b.augmented, b.first, b.automaton);
  b.tables = build_action_tables(b.augmented, b.first, b.automaton);
  choose_default_reductions(b.tables);
  return b;
}

// Runs the tables as the parse driver does; the productions reduced, in
// order, or nothing on a syntax error.
std::optional<std::vector<int>> run(const Built &b, const std::vector<std::string> &input) {
  std::vector<Symbol> tokens;
  for (const std::string &name : input) {
    auto it = std::find(b.augmented.terminals.begin(), b.augmented.terminals.end(), name);
    EXPECT_NE(it, b.augmented.terminals.end()) << name;
    tokens.push_back(static_cast<Symbol>(it - b.augmented.terminals.begin()));
  }
  tokens.push_back(kEndOfInput);
  std::vector<int> stack{0}, reduced;
  size_t next = 0;
  for (int steps = 0; steps < 1000; ++steps) {
    int s = stack.back();
    Action a{Action::reduce, b.tables.default_reduction[s]};
    if (!reduces_without_lookahead(b.tables, s)) {
      Action cell = b.tables.action[s][tokens[next]];
      if (cell.kind != Action::none) a = cell;
    }
    if (a.kind == Action::accept) return reduced;
    if (a.kind == Action::shift) {
      stack.push_back(a.target);
      ++next;
    } else if (a.kind == Action::reduce && a.target != 0) {
      const Production &p = b.augmented.productions[a.target];
      stack.resize(stack.size() - p.rhs.size());
      stack.push_back(b.tables.go_to[stack.back()][p.lhs - b.augmented.terminal_count()]);
      reduced.push_back(a.target);
    } else {
      return std::nullopt;
    }
  }
  ADD_FAILURE() << "the parse does not end";
  return std::nullopt;
}

const Grammar kSums = make_grammar({"+", "id"}, {{"E", {"E", "+", "T"}}, {"E", {"T"}}, {"T", {"id"}}});

TEST(ParsegenTest, SmallGrammarParsesAndRejects) {
  Built b = build(kSums);
  EXPECT_TRUE(b.tables.conflicts.empty());
  EXPECT_EQ(b.automaton.states.size(), 6u);
  EXPECT_EQ(run(b, {"id", "+", "id"}), (std::vector<int>{3, 2, 3, 1}));
  EXPECT_EQ(run(b, {"id"}), (std::vector<int>{3, 2}));
  for (const auto &bad : std::vector<std::vector<std::string>>{{}, {"+"}, {"id", "+"}, {"id", "id"}, {"id", "+", "+"}})
    EXPECT_EQ(run(b, bad), std::nullopt) << bad.size();
}

TEST(ParsegenTest, FirstSetsAndNullable) {
  Grammar g = make_grammar({"a", "b", "x"},
                           {{"S", {"A", "B", "x"}}, {"A", {}}, {"A", {"a"}}, {"B", {}}, {"B", {"b"}}});
  Built b = build(g);
  auto nt = [&](int i) { return b.augmented.nonterminal(i); };
  EXPECT_EQ(b.first.first[nt(0)], (TerminalSet{1, 2, 3}));
  EXPECT_EQ(b.first.first[nt(1)], (TerminalSet{1}));
  EXPECT_FALSE(b.first.nullable[nt(0)]);
  EXPECT_TRUE(b.first.nullable[nt(1)]);
  EXPECT_TRUE(b.first.nullable[nt(2)]);
  EXPECT_EQ(run(b, {"x"}), (std::vector<int>{2, 4, 1}));
  EXPECT_EQ(run(b, {"a", "b", "x"}), (std::vector<int>{3, 5, 1}));
}

// Needs LALR lookaheads: SLR follow sets give a conflict on '='.
TEST(ParsegenTest, LalrLookaheadsResolveWhatFollowSetsCannot) {
  Grammar g = make_grammar({"=", "*", "id"}, {{"S", {"L", "=", "R"}},
                                              {"S", {"R"}},
                                              {"L", {"*", "R"}},
                                              {"L", {"id"}},
                                              {"R", {"L"}}});
  Built b = build(g);
  EXPECT_TRUE(b.tables.conflicts.empty());
  EXPECT_EQ(run(b, {"*", "id", "=", "id"}), (std::vector<int>{4, 5, 3, 4, 5, 1}));
  EXPECT_EQ(run(b, {"id", "=", "=", "id"}), std::nullopt);
}

TEST(ParsegenTest, ConflictsAreFound) {
  struct Case {
    const char *what;
    Grammar grammar;
    const char *kind;
  };
  const Case cases[] = {
      {"ambiguous sum", make_grammar({"+", "id"}, {{"E", {"E", "+", "E"}}, {"E", {"id"}}}), "shift/reduce"},
      // LR(1) tells the two c reductions apart; merging the states for c does not.
      {"merged lookaheads",
       make_grammar({"a", "b", "c", "d", "e"}, {{"S", {"a", "A", "d"}},
                                                {"S", {"b", "B", "d"}},
                                                {"S", {"a", "B", "e"}},
                                                {"S", {"b", "A", "e"}},
                                                {"A", {"c"}},
                                                {"B", {"c"}}}),
       "reduce/reduce"},
  };
  for (const Case &c : cases) {
    Built b = build(c.grammar);
    ASSERT_FALSE(b.tables.conflicts.empty()) << c.what;
    EXPECT_NE(describe(b.augmented, b.tables.conflicts[0]).find(c.kind), std::string::npos)
        << describe(b.augmented, b.tables.conflicts[0]);
  }
}

TEST(ParsegenTest, ReducesWithoutLookaheadOnlyWhereNothingElseIsPossible) {
  // After "a" the parser must look: "b" may follow.
  Built b = build(make_grammar({"a", "b"}, {{"S", {"a"}}, {"S", {"a", "b"}}}));
  int after_a = b.automaton.states[0].transitions.at(1);
  int after_ab = b.automaton.states[after_a].transitions.at(2);
  EXPECT_EQ(b.tables.default_reduction[after_a], 1);
  EXPECT_FALSE(reduces_without_lookahead(b.tables, after_a));
  EXPECT_TRUE(reduces_without_lookahead(b.tables, after_ab));
  // A lookahead without a cell takes the default reduction before the error shows.
  EXPECT_EQ(run(b, {"a", "a"}), std::nullopt);
}

TEST(ParsegenTest, StackDepthBoundedOnlyWithoutRightRecursion) {
  EXPECT_EQ(max_stack_depth(build(make_grammar({"x"}, {{"L", {"L", "x"}}, {"L", {"x"}}})).automaton), 3);
  EXPECT_EQ(max_stack_depth(build(make_grammar({"x"}, {{"R", {"x", "R"}}, {"R", {"x"}}})).automaton), -1);
}

// The direct-coded driver branches on the state a reduction uncovers only
// where the stacks reaching it differ there, and lists just the states they
// hold: after `a y y` and `b y y` the same state reduces T -> y y, and what
// follows depends on the a or b beneath.
TEST(ParsegenTest, DirectDriverBranchesOnlyOnTheStatesTheStacksHold) {
  const Built b = build(make_grammar({"a", "b", "c", "y"}, {{"S", {"a", "T"}}, {"S", {"b", "T", "c"}}, {"T", {"y", "y"}}}));
  const std::vector<int> codes = {0, 'a', 'b', 'c', 'y'};
  const EmitInput in{b.augmented, b.automaton, b.tables, codes, -1, max_stack_depth(b.automaton), "a test"};
  const std::string text = emit_direct_driver(in);
  auto count = [&](const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("switch (states[top - 1])"), 1);
  const int after_a = b.automaton.states[0].transitions.at(1);
  EXPECT_EQ(count("case " + std::to_string(after_a) + ":\n"), 1) << text;
  EXPECT_EQ(count("return after_syntax_error(top, la);"), count("switch (la)")) << "no state here reduces by default";

  // With right recursion the stacks have no bound, and no such code exists.
  const Built right = build(make_grammar({"x"}, {{"R", {"x", "R"}}, {"R", {"x"}}}));
  const EmitInput unbounded{right.augmented, right.automaton, right.tables, {0, 'x'}, -1, -1, "a test"};
  EXPECT_THROW(emit_direct_driver(unbounded), TableError);
}

// A state that reduces by another production than its default one on some
// lookaheads has a case of its own for them, and what follows the
// reduction keeps that lookahead: after `a y`, X -> y on c, Y -> y else.
TEST(ParsegenTest, DirectDriverReducesByLookaheadAndKeepsIt) {
  const Built b = build(make_grammar({"a", "c", "d", "e", "y"}, {{"S", {"a", "X", "c"}},
                                                                 {"S", {"a", "Y", "d"}},
                                                                 {"S", {"a", "Y", "e"}},
                                                                 {"X", {"y"}},
                                                                 {"Y", {"y"}}}));
  const EmitInput in{b.augmented, b.automaton, b.tables, {0, 'a', 'c', 'd', 'e', 'y'}, -1, max_stack_depth(b.automaton),
                     "a test"};
  const std::string text = emit_direct_driver(in);
  const size_t by_x = text.find("    case 99:  // c\n      {\n        {  // X -> y\n");
  ASSERT_NE(by_x, std::string::npos) << text;
  const int after_a = b.automaton.states[0].transitions.at(1);
  const auto x = std::find(b.augmented.nonterminals.begin(), b.augmented.nonterminals.end(), "X");
  const int after_a_x =
      b.automaton.states[after_a].transitions.at(b.augmented.nonterminal(static_cast<int>(x - b.augmented.nonterminals.begin())));
  const size_t jump = text.find("goto ", by_x);
  EXPECT_EQ(text.substr(jump, text.find(';', jump) - jump), "goto ahead_" + std::to_string(after_a_x)) << text;
  EXPECT_NE(text.find("    default:\n      {  // Y -> y\n"), std::string::npos) << text;
}

// However long a chain of reductions without reading is, it is written in
// line: here 70 unit productions reduced one after another after x.
TEST(ParsegenTest, DirectDriverWritesLongChainsOfReductions) {
  constexpr int kChain = 70;
  Rules rules = {{"S", {"N1"}}};
  for (int i = 1; i < kChain; ++i) rules.push_back({"N" + std::to_string(i), {"N" + std::to_string(i + 1)}});
  rules.push_back({"N" + std::to_string(kChain), {"x"}});
  const Built b = build(make_grammar({"x"}, rules));
  const EmitInput in{b.augmented, b.automaton, b.tables, {0, 'x'}, -1, max_stack_depth(b.automaton), "a test"};
  std::string text;
  ASSERT_NO_THROW(text = emit_direct_driver(in));
  for (const std::string &item : {std::string("N70 -> x"), std::string("N1 -> N2"), std::string("S -> N1")})
    EXPECT_NE(text.find("{  // " + item + "\n"), std::string::npos) << item;
}

// The code of one state in a driver's text.
std::string state_code(const std::string &text, int state) {
  const size_t begin = text.find("\n// state " + std::to_string(state) + ":");
  if (begin == std::string::npos) return "";
  const size_t end = std::min(text.find("\n// state ", begin + 1), text.find("\nsyntax_error:", begin + 1));
  return text.substr(begin, end - begin);
}

// With positions, a lookahead that a state meets by its default reduction
// is reduced by only where the reduction leads to its shift: on every stack
// (c after `a y` below), on some (c and d after `a y` or `b y`, tried at run
// time), or on none (e, an error in that state, before the reduction).
// Without positions every such lookahead reduces.
TEST(ParsegenTest, DirectDriverWithPositionsReducesByDefaultOnlyTowardsAShift) {
  const Rules t_rules = {{"T", {"y"}}, {"T", {"y", "z"}}};
  struct Case {
    Rules rules;
    std::vector<std::string> listed, tried, unlisted;
  };
  const std::vector<Case> cases = {
      {{{"S", {"a", "T", "c"}}, {"S", {"e"}}}, {"c"}, {}, {"d", "e"}},
      {{{"S", {"a", "T", "c"}}, {"S", {"b", "T", "d"}}, {"S", {"e"}}}, {"c", "d"}, {"c", "d"}, {"e"}},
  };
  const std::vector<std::string> terminals = {"a", "b", "c", "d", "e", "y", "z"};
  for (const Case &c : cases) {
    Rules rules = c.rules;
    rules.insert(rules.end(), t_rules.begin(), t_rules.end());
    const Built b = build(make_grammar(terminals, rules));
    std::vector<int> codes = {0};
    for (const std::string &t : terminals) codes.push_back(t[0]);
    const EmitInput in{b.augmented, b.automaton, b.tables, codes, -1, max_stack_depth(b.automaton), "a test"};
    const int after_a = b.automaton.states[0].transitions.at(1);
    const int after_y = b.automaton.states[after_a].transitions.at(6);
    const std::string with_positions = state_code(emit_direct_driver_with_positions(in), after_y);
    ASSERT_NE(with_positions, "") << emit_direct_driver_with_positions(in);
    auto listed = [](const std::string &code, const std::string &t) {
      return code.find("case " + std::to_string(t[0]) + ":  // " + t + "\n") != std::string::npos;
    };
    for (const std::string &t : c.listed) EXPECT_TRUE(listed(with_positions, t)) << t << with_positions;
    for (const std::string &t : c.unlisted) EXPECT_FALSE(listed(with_positions, t)) << t << with_positions;
    EXPECT_EQ(with_positions.find("if (!lookahead_taken(top, la)) goto syntax_error;") != std::string::npos,
              !c.tried.empty())
        << with_positions;
    EXPECT_NE(with_positions.find("    default:\n      goto syntax_error;\n"), std::string::npos) << with_positions;
    const std::string without = state_code(emit_direct_driver(in), after_y);
    EXPECT_NE(without.find("    default:\n      {  // T -> y\n"), std::string::npos) << without;
  }
}

// With positions the parse goes on after a syntax error at whichever state
// the recovery leaves on top: every state that reads has a label for it.
TEST(ParsegenTest, DirectDriverWithPositionsGoesOnAtEveryStateThatReads) {
  const Language language = load_language();
  const Built b = build(language.grammar);
  const EmitInput in{b.augmented, b.automaton, b.tables, language.token_codes, language.error_terminal,
                     max_stack_depth(b.automaton), "a test"};
  const std::string text = emit_direct_driver_with_positions(in);
  const std::string resumption = text.substr(text.find("\nsyntax_error:"));
  int reading = 0;
  for (int s = 0; s < static_cast<int>(b.automaton.states.size()); ++s) {
    if (state_code(text, s).empty()) continue;
    ++reading;
    EXPECT_NE(text.find("\nahead_" + std::to_string(s) + ":\n"), std::string::npos) << s;
    EXPECT_NE(resumption.find("goto ahead_" + std::to_string(s) + ";"), std::string::npos) << s;
  }
  EXPECT_GT(reading, 0);
}

// A shift of a value token copies the member the scanner wrote, in both
// drivers; a keyword's value, which the scanner leaves as it was, whole.
TEST(ParsegenTest, DirectDriversCopyTheMemberTheScannerWrote) {
  const Language language = load_language();
  const Built b = build(language.grammar);
  const EmitInput in{b.augmented, b.automaton, b.tables, language.token_codes, language.error_terminal,
                     max_stack_depth(b.automaton), "a test", language.value_members};
  for (const std::string &text : {emit_direct_driver(in), emit_direct_driver_with_positions(in)}) {
    for (const char *shift : {"case 295:  // INTEGER\n      ++top;\n      values[top].ival = yylval.ival;\n",
                              "case 294:  // FLOAT\n      ++top;\n      values[top].dval = yylval.dval;\n",
                              "case 257:  // NPHOTONS\n      ++top;\n      values[top] = yylval;\n"})
      EXPECT_NE(text.find(shift), std::string::npos) << shift;
    EXPECT_EQ(text.find("case 295:  // INTEGER\n      ++top;\n      values[top] = yylval;"), std::string::npos);
  }
}

TEST(ParsegenTest, MalformedGrammarsAreRefused) {
  EXPECT_EQ(check_grammar(kSums), std::vector<std::string>{});
  Grammar g = make_grammar({"x"}, {{"S", {"x"}}, {"U", {"x"}}, {"N", {"N", "x"}}});
  g.productions[0].rhs.push_back(g.nonterminal(2));
  EXPECT_EQ(check_grammar(g), (std::vector<std::string>{"S derives no string of terminals",
                                                        "U is not reachable from S",
                                                        "N derives no string of terminals"}));
}

TEST(ParsegenTest, LanguageTables) {
  const Language language = load_language();
  EXPECT_EQ(check_grammar(language.grammar), std::vector<std::string>{});
  Built b = build(language.grammar);
  EXPECT_TRUE(b.tables.conflicts.empty());
  // A vector closed inside a source or detector block.
  EXPECT_EQ(max_stack_depth(b.automaton), 9);

  // Only a block becoming a statement waits for the token after it; every
  // other production is reduced as soon as its last symbol is on the stack.
  std::set<int> waiting;
  std::map<int, int> states_reducing;
  for (size_t s = 0; s < b.automaton.states.size(); ++s) {
    int p = b.tables.default_reduction[s];
    if (p == 0) continue;
    ++states_reducing[p];
    if (!reduces_without_lookahead(b.tables, static_cast<int>(s))) waiting.insert(p);
  }
  EXPECT_EQ(waiting, (std::set<int>{6, 7, 8}));
  EXPECT_EQ(states_reducing.size(), 55u);

  // The error token is shifted in one state only, the one after config.
  int error_shifts = 0;
  for (const auto &row : b.tables.action) error_shifts += row[language.error_terminal].kind == Action::shift;
  EXPECT_EQ(error_shifts, 1);
  EXPECT_EQ(b.tables.action[b.automaton.states[0].transitions.at(b.augmented.nonterminal(0))][language.error_terminal].kind,
            Action::shift);

  // What the driver's recovery counts on: no state reduces by a production
  // other than its default one, so a token a state takes is shifted; the
  // end of input is never shifted, only accepted, by the state after config.
  int own_reductions = 0, end_shifts = 0;
  for (const auto &row : b.tables.action) {
    for (const Action &cell : row) own_reductions += cell.kind == Action::reduce;
    end_shifts += row[kEndOfInput].kind == Action::shift;
  }
  EXPECT_EQ(own_reductions, 0);
  EXPECT_EQ(end_shifts, 0);
  EXPECT_EQ(b.tables.action[b.automaton.states[0].transitions.at(b.augmented.nonterminal(0))][kEndOfInput].kind,
            Action::accept);
}

// The driver notes the states a lookahead passes between two shifts (what
// it could have been, for an error's report) in room for 200.  From every
// stack the language's tables allow and with every lookahead, one with no
// cell too, it passes few: each step of the parse and each state its test
// of a default reduction tries.
TEST(ParsegenTest, LanguageTablesPassFewStatesBetweenShifts) {
  const Language language = load_language();
  const Built b = build(language.grammar);
  const int terminals = b.augmented.terminal_count();
  using Stack = std::vector<int>;
  auto cell = [&](int state, int t) {
    if (reduces_without_lookahead(b.tables, state) || t == terminals ||
        b.tables.action[state][t].kind == Action::none)
      return Action{b.tables.default_reduction[state] != 0 ? Action::reduce : Action::none,
                    b.tables.default_reduction[state]};
    return b.tables.action[state][t];
  };
  auto reduce = [&](Stack &stack, int production) {
    const Production &p = b.augmented.productions[production];
    stack.resize(stack.size() - p.rhs.size());
    stack.push_back(b.tables.go_to[stack.back()][p.lhs - terminals]);
  };
  // The states noted up to the shift, the accept or the error; the stack
  // after a shift.
  auto passed = [&](Stack stack, int t, std::optional<Stack> &shifted) {
    int noted = 0;
    for (;;) {
      ++noted;
      Action a = cell(stack.back(), t);
      if (a.kind == Action::reduce && !reduces_without_lookahead(b.tables, stack.back())) {
        Stack tried = stack;
        Action next = a;
        ++noted;
        for (; next.kind == Action::reduce; next = cell(tried.back(), t)) {
          reduce(tried, next.target);
          ++noted;
        }
        if (next.kind == Action::none) a = next;
      }
      if (a.kind == Action::shift) {
        stack.push_back(a.target);
        shifted = stack;
      }
      if (a.kind != Action::reduce) return noted;
      reduce(stack, a.target);
    }
  };
  std::set<Stack> seen{{0}};
  std::vector<Stack> frontier{{0}};
  int most = 0;
  while (!frontier.empty()) {
    std::vector<Stack> next;
    for (const Stack &stack : frontier) {
      for (size_t depth = 1; depth <= stack.size(); ++depth) {
        for (int t = 0; t <= terminals; ++t) {
          std::optional<Stack> shifted;
          most = std::max(most, passed(Stack(stack.begin(), stack.begin() + static_cast<long>(depth)), t, shifted));
          if (shifted && seen.insert(*shifted).second) next.push_back(*shifted);
        }
      }
    }
    frontier = std::move(next);
  }
  EXPECT_EQ(seen.size(), 149u);
  EXPECT_LT(most, 10);
}

}  // namespace
}  // namespace parsegen
