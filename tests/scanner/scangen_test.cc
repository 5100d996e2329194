// The generator's phases on small rule sets: the automaton picks the
// longest match and, among equally long ones, the lowest rule.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tools/common/write_generated.h"
#include "tools/scangen/scangen.h"

namespace {

using namespace scangen;

struct Rule {
  const char *pattern;
  bool either_case = false;
  unsigned states = 1;
};

// Every byte its own class, NUL apart as the end mark.
Classes byte_classes() {
  std::vector<ClassInput> table{{0, false, R"(\0)"}};
  for (int b = 1; b < 256; ++b) {
    std::string member;
    if (std::isalnum(b)) member = std::string(1, static_cast<char>(b));
    else member = std::string("\\") + static_cast<char>(b);
    table.push_back({b, false, member});
  }
  return build_classes(table, 1);
}

struct Built {
  Classes classes;
  Dfa subsets, minimal;
};

Built build(const std::vector<Rule> &rules, int start_states = 1) {
  std::vector<RuleInput> inputs;
  std::vector<Pattern> patterns;
  int number = 0;
  for (const Rule &r : rules) {
    inputs.push_back({++number, r.states});
    patterns.push_back(parse_pattern(r.pattern, r.either_case, {{"digit", "0-9"}}));
  }
  Built b{byte_classes(), {}, {}};
  Nfa nfa = build_nfa(inputs, patterns, start_states);
  check_classes(nfa, b.classes);
  b.subsets = build_dfa(nfa, b.classes);
  b.minimal = minimise_dfa(b.subsets);
  return b;
}

struct Expect {
  const char *text;
  int rule, length;
  int start = 0;
};

void expect_matches(const Built &b, const std::vector<Expect> &table) {
  for (const Expect &e : table) {
    for (const Dfa *dfa : {&b.subsets, &b.minimal}) {
      Match m = longest_match(*dfa, b.classes, e.start, e.text);
      EXPECT_EQ(m.rule, e.rule) << e.text;
      EXPECT_EQ(m.length, e.length) << e.text;
    }
  }
}

TEST(Automaton, LongestMatchFirstThenLowestRule) {
  expect_matches(build({{"if", true}, {"[a-z]+"}, {"{digit}+"}}),
                 {{"if", 1, 2}, {"IF", 1, 2}, {"iF(", 1, 2}, {"iff", 2, 3}, {"i", 2, 1}, {"if1", 1, 2},
                  {"12a", 3, 2}, {"?", 0, 0}, {"", 0, 0}});
}

TEST(Automaton, AnEarlierWordRuleHidesTheKeyword) {
  expect_matches(build({{"[a-z]+"}, {"if"}, {"x"}}), {{"if", 1, 2}, {"x", 1, 1}});
}

TEST(Automaton, BacksUpToTheLastAcceptingLength) {
  expect_matches(build({{"abcd"}, {"ab"}, {"[a-z]"}}),
                 {{"abcx", 2, 2}, {"abcd", 1, 4}, {"abx", 2, 2}, {"a", 3, 1}});
}

TEST(Automaton, TrailingContextTakesPartInTheContest) {
  std::vector<NamedSet> none;
  EXPECT_EQ(parse_pattern("a/b", false, none).trail_length, 1);
  EXPECT_EQ(parse_pattern("a/(b|c)d", false, none).trail_length, 2);
  expect_matches(build({{"a/b"}, {"ab?c"}, {"[a-z]"}}),
                 {{"ab", 1, 2}, {"abc", 2, 3}, {"ac", 2, 2}, {"ad", 3, 1}});
}

TEST(Automaton, RulesAreActiveOnlyInTheirStartStates) {
  expect_matches(build({{"q", false, 2}, {"[a-z]", false, 3}, {"qq", false, 1}}, 2),
                 {{"q", 2, 1, 0}, {"q", 1, 1, 1}, {"qq", 3, 2, 0}, {"qq", 1, 1, 1}});
}

TEST(Automaton, MinimisingMergesStatesAndKeepsTheMatches) {
  Built b = build({{"ab|cb"}, {"[a-z]+"}, {"{digit}"}});
  EXPECT_LT(b.minimal.states.size(), b.subsets.states.size());
  expect_matches(b, {{"ab", 1, 2}, {"cb", 1, 2}, {"abc", 2, 3}, {"cbz", 2, 3}, {"c", 2, 1}, {"7", 3, 1}});
}

TEST(Layout, ACommentBodyBecomesASkipState) {
  Built b = build({{R"(\;[^\n]*)"}, {R"(\n)"}, {R"([^\n])"}});
  Layout l = lay_out(b.minimal, b.classes);
  ASSERT_EQ(l.skip_byte.size(), 1u);
  EXPECT_EQ(l.skip_byte[0], '\n');
  // The entry reads on; the newline's state and the stray byte's end at once.
  EXPECT_LT(l.position[b.minimal.entries[0]], l.live_end);
  EXPECT_EQ(l.jam - l.skip_end, 2);
}

TEST(Layout, AStateWhoseOneExitReadsOnIsNoSkipState) {
  // After the newline the match goes on to the x: the newline must be stepped.
  Built b = build({{R"(\;[^\n]*\nx)"}, {R"(\;[^\n]*)"}, {R"(\n)"}, {R"([^\n])"}});
  EXPECT_TRUE(lay_out(b.minimal, b.classes).skip_byte.empty());
}

TEST(Layout, MatchesThatCouldBackUpAreRefused) {
  // Every prefix of "if" is a word: no state reached accepts nothing.
  EXPECT_NO_THROW(check_backing_up(build({{"if"}, {"[a-z]+"}, {R"([^a-z])"}}).minimal, {0}));
  // "ab" leads to a state that accepts nothing: abx must back up to a.
  EXPECT_THROW(check_backing_up(build({{"abcd"}, {"a"}, {R"([^a])"}}).minimal, {0}), TableError);
  // A byte no rule matches leaves the entry with nothing to accept.
  EXPECT_THROW(check_backing_up(build({{"[a-z]+"}}).minimal, {0}), TableError);
  // Only the start states asked for are checked.
  Built two = build({{"abcd", false, 2}, {"a", false, 2}, {R"([^\n])", false, 3}, {R"(\n)", false, 3}}, 2);
  EXPECT_NO_THROW(check_backing_up(two.minimal, {0}));
  EXPECT_THROW(check_backing_up(two.minimal, {1}), TableError);
}

TEST(Separators, OnlyBytesWhoseMatchesAreDroppedWholeQualify) {
  using D = Dropped;
  // Blanks run, newlines count, "," drops; ";" starts a dropped match that
  // reads other bytes; "-" starts a kept token; "=" drops in start state 0
  // only; a tab run may take in a newline, which it would not count.
  Built b = build({{R"(\ +)", false, 3}, {R"(\n)", false, 3}, {R"(\,)", false, 3}, {R"(\;[a-z]*)", false, 3},
                   {R"(\-)", false, 3}, {R"(\=)", false, 1}, {R"(\=\=)", false, 2}, {R"(\t[\t\n]*)", false, 3},
                   {"[a-z]+", false, 3}},
                  2);
  SeparatorTable t = find_separators(b.minimal, b.classes,
                                     {D::text, D::line, D::text, D::text, D::no, D::text, D::no, D::text, D::no}, {0, 1});
  EXPECT_EQ(t[' '], kSeparator);
  EXPECT_EQ(t['\n'], kNewlineSeparator);
  EXPECT_EQ(t[','], kSeparator);
  for (unsigned char c : {';', '-', '=', '\t', 'a', '\0'}) EXPECT_EQ(t[c], 0) << c;
}

TEST(Reachability, OnlyStatesWithAQuoteAheadReadOne) {
  Built b = build({{R"(\"[a-z]*\")"}, {"[a-z]+"}, {R"(\")"}});
  std::vector<bool> reads = states_reading(b.minimal, b.classes.of['"']);
  auto after = [&](const char *text) {
    int s = b.minimal.entries[0];
    for (const char *p = text; *p; ++p) s = b.minimal.states[s].next[b.classes.of[static_cast<unsigned char>(*p)]];
    return s;
  };
  EXPECT_TRUE(reads[after("")]);
  EXPECT_TRUE(reads[after("\"ab")]);
  EXPECT_FALSE(reads[after("ab")]);
  EXPECT_FALSE(reads[after("\"a\"")]);
}

TEST(Tables, MalformedPatternsAndClassesAreRefused) {
  for (const char *bad : {"a(", "(a", "[a", "{nope}", "a/b*", "a/b|cd", "a.", "a\\", "", "()", "a||b"})
    EXPECT_THROW(parse_pattern(bad, false, {}), TableError) << bad;
  // A class that puts a and b together, and a rule that tells them apart.
  std::vector<ClassInput> classes{{0, false, R"(\0)"}, {1, true, ""}, {2, false, "ab"}};
  Nfa nfa = build_nfa({{1, 1}}, [] {
    std::vector<Pattern> p;
    p.push_back(parse_pattern("a", false, {}));
    return p;
  }(), 1);
  EXPECT_THROW(check_classes(nfa, build_classes(classes, 1)), TableError);
  // Bytes in two classes, and in none.
  EXPECT_THROW(build_classes({{0, false, R"(\0)"}, {1, false, "ab"}, {2, false, "b"}}, 1), TableError);
  EXPECT_THROW(build_classes({{0, false, R"(\0)"}, {1, false, "ab"}}, 1), TableError);
}

// Both generators write through this: a whole header lands under its name,
// and a failed write leaves neither a header nor its partial file.
TEST(WriteGenerated, WholeOrNothing) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("lumenprep_generated_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path header = dir / "tables.h";
  ASSERT_TRUE(generators::write_generated(header.string(), "int x;\n"));
  std::ifstream in(header);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "int x;\n");
  EXPECT_FALSE(fs::exists(dir / "tables.h.partial"));
  // A folder in the header's place: the rename fails.
  const fs::path taken = dir / "taken.h";
  fs::create_directories(taken / "inside");
  EXPECT_FALSE(generators::write_generated(taken.string(), "int y;\n"));
  EXPECT_FALSE(fs::exists(dir / "taken.h.partial"));
  EXPECT_FALSE(generators::write_generated((dir / "missing" / "t.h").string(), "int z;\n"));
  fs::remove_all(dir);
}

}  // namespace
