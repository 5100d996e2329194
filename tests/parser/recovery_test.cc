// The driver under a policy that reads on: after a syntax error it goes on
// at the next token a state on its stack takes, reports one error for one
// misplaced token, and tells each reduction with its span.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/grammar.h"
#include "lang/lexmod.h"
#include "lang/reporting.h"
#include "model/sim_config.h"
#include "tests/parser/token_feed.h"
#include "tests/support/record.h"

namespace {

using Tokens = std::vector<FedToken>;

struct Report {
  ReadProblem problem;
  int token;  // the index of the token read last when it was made
  bool operator==(const Report &) const = default;
};
std::vector<Report> reports;
std::vector<std::pair<int, TextSpan>> reductions;

bool read_on(ReadProblem problem, const char *) {
  reports.push_back({problem, tokens_read() - 1});
  return true;
}
bool stop(ReadProblem problem, const char *message) { return !read_on(problem, message); }
void quiet(const char *) {}
// A token's span is its index in the feed.
TextSpan index_span() { return {tokens_read() - 1, tokens_read()}; }
void keep_reduction(int production, TextSpan span) { reductions.emplace_back(production, span); }

const ReadPolicy kReadOn = {read_on, quiet, index_span, keep_reduction, true};

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_record(config);
    linenumber = 0;
    reports.clear();
    reductions.clear();
    read_policy = &kReadOn;
  }
  void TearDown() override { read_policy = &kConverterPolicy; }
  int parse(Tokens tokens) {
    feed(std::move(tokens));
    return yyparse();
  }
  SimConfig config;
};

constexpr ReadProblem kSyntax = ReadProblem::syntax_error;

struct Case {
  const char *name;
  Tokens tokens;
  std::vector<Report> reports;
  int seed;  // the record's seed after the parse: the statement after the errors took effect
};

// Misplaced tokens between statements and inside one.
const std::vector<Case> &statement_cases() {
  static const std::vector<Case> cases = {
      {"unit_after_number", {tok(FREQ), str("100MHz"), tok(SEED), integer(5)}, {{kSyntax, 1}}, 5},
      {"tokens_up_to_the_keyword_dropped",
       {tok(NPHOTONS), real(1e6, "1e6"), str("a"), str("b"), tok(SEED), integer(5)}, {{kSyntax, 1}}, 5},
      {"the token at fault deleted", {tok(NPHOTONS), real(1e6, "1e6"), integer(2), tok(SEED), integer(5)},
       {{kSyntax, 1}}, 5},
      {"keyword_in_place_of_a_value", {tok(NPHOTONS), tok(SEED), integer(5)}, {{kSyntax, 1}}, 5},
      {"errors_in_two_statements",
       {tok(SEED), str("x"), tok(FREQ), str("y"), tok(SEED), integer(5)}, {{kSyntax, 1}, {kSyntax, 3}}, 5},
      {"stray_closing_brace", {tok('}'), tok(SEED), integer(5)}, {{kSyntax, 0}}, 5},
      {"end_of_input_in_a_statement", {tok(SEED), integer(5), tok(SEED)}, {{kSyntax, 2}}, 5},
      // One error per line at most, none lost: the misplaced statement on
      // the next line is reported too, from the statement level.
      {"each_line_judged_afresh",
       {tok(NPHOTONS, 1), str("x", 1), tok(POS, 2), tok('[', 2), integer(1, 2), tok(']', 2), tok(SEED, 3),
        integer(5, 3)},
       {{kSyntax, 1}, {kSyntax, 2}}, 5},
      {"rest_of_the_line_dropped_in_silence",
       {tok(MIRROR, 1), integer(1, 1), tok(POS, 1), tok(SEED, 2), integer(5, 2)}, {{kSyntax, 0}}, 5},
  };
  return cases;
}

TEST_F(Recovery, OneReportPerMisplacedTokenAndTheNextStatementRead) {
  for (const Case &c : statement_cases()) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(parse(c.tokens), 1) << "a recovered parse does not count as read";
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(config.seed, c.seed);
  }
}

// The driver keeps positions only for a policy that asks for them.  One
// without them that reads on recovers between statements as one with them.
TEST_F(Recovery, WithoutPositionsTheSameRecoveryBetweenStatements) {
  const ReadPolicy read_on_without_positions = {read_on, quiet, nullptr, nullptr, true};
  for (const Case &c : statement_cases()) {
    SCOPED_TRACE(c.name);
    SetUp();
    read_policy = &read_on_without_positions;
    EXPECT_EQ(parse(c.tokens), 1);
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(config.seed, c.seed);
  }
}

// With positions and no reduction hook, a policy that does not read on ends
// the run at a syntax error and the parse at an incomplete tissue type, as
// the converter's does.
TEST_F(Recovery, WithPositionsAPolicyThatStopsEndsTheRun) {
  static const ReadPolicy stop_with_positions = {stop, quiet, index_span, nullptr, false};
  read_policy = &stop_with_positions;
  EXPECT_EXIT(parse({tok(SEED), integer(5), tok(FREQ), str("x")}), ::testing::ExitedWithCode(EXIT_FAILED), "");
  EXPECT_EQ(parse({tok(TISSUE), tok('{'), tok('}'), tok(SEED), integer(5)}), 1);
  EXPECT_EQ(reports, (std::vector<Report>{{ReadProblem::incomplete_tissue, 2}}));
  EXPECT_EQ(tokens_read(), 3) << "nothing read after the block";
}

// What a report can ask about the error: the token at fault (-1 for a code
// no state acts on) and the tokens expected, as many as there is room for.
struct AtFault {
  int token;
  std::vector<int> expected, first_two;
};
std::vector<AtFault> at_fault;
bool note_at_fault(ReadProblem, const char *) {
  int codes[64];
  const int n = expected_tokens(codes, 64);
  int two[3] = {-7, -7, -7};
  const int m = expected_tokens(two, 2);
  EXPECT_EQ(two[2], -7) << "written past the room";
  at_fault.push_back({error_token(), std::vector<int>(codes, codes + n), std::vector<int>(two, two + m)});
  return true;
}

TEST_F(Recovery, TheTokenAtFaultAndTheTokensExpected) {
  static const ReadPolicy noting = {note_at_fault, quiet, index_span, nullptr, true};
  read_policy = &noting;
  at_fault.clear();
  EXPECT_EQ(parse({tok('}'), tok(SEED), FedToken{300, "?"}}), 1);
  ASSERT_EQ(at_fault.size(), 2u);
  EXPECT_EQ(at_fault[0].token, '}');
  ASSERT_GT(at_fault[0].expected.size(), 2u) << "the end of input and every statement's keyword";
  EXPECT_EQ(at_fault[0].expected[0], 0);
  EXPECT_EQ(at_fault[0].expected[1], NPHOTONS);
  EXPECT_EQ(at_fault[0].first_two, (std::vector<int>{0, NPHOTONS}));
  EXPECT_EQ(at_fault[1].token, -1);
  EXPECT_EQ(at_fault[1].expected, (std::vector<int>{INTEGER}));
  EXPECT_EQ(at_fault[1].first_two, at_fault[1].expected);
}

// A repair the policy proposes for the first syntax error: a token read in
// place of the one at fault or before it, the rest of the line or a block
// of no known kind dropped; a token the parser does not take there is the
// usual recovery.  With positions (the direct-coded driver hands its stacks
// over and takes them back) and without.
RepairAction proposed = {Repair::none, 0};
RepairAction propose_once() {
  const RepairAction r = proposed;
  proposed = {Repair::none, 0};
  return r;
}

TEST_F(Recovery, RepairsReadTheFileAsMeant) {
  struct RepairCase {
    const char *name;
    RepairAction repair;
    Tokens tokens;
    int reports;
    int seed, ndet;
  };
  const RepairCase cases[] = {
      {"misspelt_keyword_replaced", {Repair::replace, SEED}, {str("sed"), integer(7)}, 1, 7, 0},
      {"bracket_inserted",
       {Repair::insert, '['},
       {tok(DETECTOR), tok('{'), tok(POS), integer(1), integer(2), integer(3), tok(']'), tok(RADIUS), integer(1),
        tok('}'), tok(SEED), integer(5)},
       1, 5, 1},
      {"rest_of_the_line_dropped",
       {Repair::skip_line, 0},
       {str("#", 1), tok(SEED, 1), integer(9, 1), tok(SEED, 2), integer(5, 2)}, 1, 5, 0},
      {"block_of_no_known_kind_dropped",
       {Repair::skip_block, 0},
       {str("camera"), tok('{'), tok(SEED), tok('{'), tok('}'), integer(9), tok('}'), tok(SEED), integer(5)}, 1, 5, 0},
      {"no_brace_after_the_word", {Repair::skip_block, 0}, {str("x"), integer(3), tok(SEED), integer(5)}, 1, 5, 0},
      {"brackets_where_a_number_is_wanted",
       {Repair::skip_block, 0},
       {tok(FREQ), tok('['), tok('['), integer(1), tok(']'), integer(2), tok(']'), tok(SEED), integer(5)}, 1, 5, 0},
      {"token_not_taken_there", {Repair::replace, '}'}, {str("x"), tok(SEED), integer(5)}, 1, 5, 0},
  };
  const ReadPolicy with_positions = {read_on, quiet, index_span, keep_reduction, true, propose_once};
  const ReadPolicy without_positions = {read_on, quiet, nullptr, nullptr, true, propose_once};
  for (const ReadPolicy *policy : {&with_positions, &without_positions}) {
    for (const RepairCase &c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      read_policy = policy;
      proposed = c.repair;
      EXPECT_EQ(parse(c.tokens), 1) << "a repaired parse does not count as read";
      EXPECT_EQ(static_cast<int>(reports.size()), c.reports);
      EXPECT_EQ(config.seed, c.seed);
      EXPECT_EQ(config.ndet, c.ndet);
      if (c.ndet == 1) {
        EXPECT_EQ(config.det_pos[0].z, 3.0);
      }
    }
  }
}

// What the stack held where the error was met: the statement being read
// and the block around it.
TEST_F(Recovery, TheStatementAtTheError) {
  std::vector<SyntaxErrorContext> seen;
  static std::vector<SyntaxErrorContext> *into = nullptr;
  into = &seen;
  static const ReadPolicy noting = {
      [](ReadProblem p, const char *) {
        if (p == ReadProblem::syntax_error) into->push_back(syntax_error_context());
        return true;
      },
      quiet, index_span, nullptr, true};
  read_policy = &noting;
  EXPECT_EQ(parse({tok(IMG_X, 1), integer(5, 1), tok(SEED, 2), integer(5, 2), tok(SOURCE, 3), tok('{', 3),
                   tok(POS, 3), tok('[', 3), integer(1, 3), tok('}', 3)}),
            1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].keyword, IMG_X);
  EXPECT_EQ(seen[0].tokens, 2);
  EXPECT_EQ(seen[0].statement.begin, 0);
  EXPECT_EQ(seen[0].statement.end, 2);
  EXPECT_EQ(seen[0].block, 0);
  EXPECT_EQ(seen[1].keyword, POS);
  EXPECT_EQ(seen[1].tokens, 3) << "the keyword, `[` and one number";
  EXPECT_EQ(seen[1].block, grammar::source_block);
  EXPECT_EQ(seen[1].block_span.begin, 4);
}

TEST_F(Recovery, InsideABlockTheBlockGoesOn) {
  const Tokens tokens = {tok(TISSUE), tok('{'), tok(MUS), integer(10), str("q"), integer(1), tok(MUA), integer(1),
                         tok(G), integer(0), tok(INDEX), integer(1), tok('}')};
  EXPECT_EQ(parse(tokens), 1);
  EXPECT_EQ(reports, (std::vector<Report>{{kSyntax, 4}}));
  EXPECT_EQ(config.ntissue, 1);
  EXPECT_EQ(config.mus[1], 10.0);
}

TEST_F(Recovery, RefusalsReadOnAndTheParseStillCounts) {
  // A source without position, a detector without radius, a tissue type
  // without g and a segment file's name too long: all refused, and the
  // statement after them still read, with positions or without.
  const Tokens tokens = {tok(SOURCE), tok('{'), tok(RADIUS), integer(1), tok('}'), tok(DETECTOR), tok('{'), tok('}'),
                         tok(TISSUE), tok('{'), tok(MUS), integer(1), tok(MUA), integer(1), tok(INDEX), integer(1),
                         tok('}'), tok(SEGFILE), str(std::string(SEG_FILE_SIZE, 'f')), tok(SEED), integer(5)};
  const ReadPolicy read_on_without_positions = {read_on, quiet, nullptr, nullptr, true};
  for (const ReadPolicy *policy : {&kReadOn, &read_on_without_positions}) {
    SetUp();
    read_policy = policy;
    EXPECT_EQ(parse(tokens), 0);
    EXPECT_EQ(reports, (std::vector<Report>{{ReadProblem::rejected, 4},
                                            {ReadProblem::rejected, 7},
                                            {ReadProblem::incomplete_tissue, 16},
                                            {ReadProblem::rejected, 18}}));
    EXPECT_EQ(config.nsrc, 0);
    EXPECT_EQ(config.ndet, 0);
    EXPECT_EQ(config.ntissue, 0);
    EXPECT_EQ(config.seed, 5);
  }
}

TEST_F(Recovery, EachReductionWithTheSpanOfItsTokens) {
  EXPECT_EQ(parse({tok(SEED), integer(5), tok(DETECTOR), tok('{'), tok(POS), tok('['), integer(1), integer(2),
                   integer(3), tok(']'), tok(RADIUS), integer(1), tok('}')}),
            0);
  auto span_of = [](int production) {
    for (const auto &[p, span] : reductions)
      if (p == production) return span;
    return TextSpan{-2, -2};
  };
  const struct {
    int production;
    long long begin, end;
  } expected[] = {{production::seed, 0, 2},   {production::detector_opened, 2, 4}, {production::pos, 4, 10},
                  {production::radius, 10, 12}, {production::detector_closed, 2, 13}};
  for (const auto &e : expected) {
    SCOPED_TRACE(e.production);
    EXPECT_EQ(span_of(e.production).begin, e.begin);
    EXPECT_EQ(span_of(e.production).end, e.end);
  }
  // The values inside a statement and the list of statements are not told.
  for (int untold : {production::config_empty, production::statement_added, production::vector_value,
                     production::integer_number}) {
    SCOPED_TRACE(untold);
    EXPECT_EQ(span_of(untold).begin, -2);
  }
}

}  // namespace
