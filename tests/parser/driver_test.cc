// The parse driver and the statement effects, fed tokens by a stand-in
// scanner so that the order of reads and effects can be watched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lang/accumulators.h"
#include "lang/lexmod.h"
#include "model/sim_config.h"
#include "tests/parser/token_feed.h"
#include "tests/support/record.h"

namespace {

using Tokens = std::vector<FedToken>;

// A bracketed vector is five tokens, which counts of reads must allow for. The components are
// float tokens even when whole, and their text, rounded to six decimals, is separate from the
// exact value.
Tokens vec(double x, double y, double z) {
  return {tok('['), real(x, std::to_string(x)), real(y, std::to_string(y)), real(z, std::to_string(z)), tok(']')};
}

// Lets the multi-token vectors from vec stand in the middle of a braced token list.
Tokens join(std::initializer_list<Tokens> parts) {
  Tokens all;
  for (const Tokens &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Feeds prepared tokens to yyparse and looks at the record afterwards. yyparse takes no argument,
// so fresh_record is what ties the record to the parser and must come before any parse.
class DriverTest : public ::testing::Test {
 protected:
  // Tests that loop over cases call this again themselves, since gtest runs it once per test and
  // the parser adds to whatever the record already holds.
  void SetUp() override {
    fresh_record(config);
    linenumber = 0;
  }
  // The hook runs before each read with the number of tokens read so far. The result is 0 for
  // accepted input and 1 for an aborted parse; a rejection that exits never returns here and needs
  // expect_rejected.
  int parse(Tokens tokens, std::function<void(int)> before_read = {}) {
    feed(std::move(tokens), std::move(before_read));
    return yyparse();
  }
  // The two-line report of a rejection, then exit status 1.
  void expect_rejected(Tokens tokens, const std::string &message, int line, const std::string &near) {
    // The parse runs in a child process, so nothing it does to the record can be checked
    // afterwards. Eq compares the whole of standard error, so extra output fails too, and
    // characters such as parentheses and braces in the messages are not taken as a regular
    // expression.
    EXPECT_EXIT(parse(std::move(tokens)), testing::ExitedWithCode(1),
                testing::Eq(message + "\nError on line " + std::to_string(line) + " near text \"" + near + "\"\n"));
  }
  SimConfig config;
};

TEST(YyerrorTest, MessageThenLineAndNearText) {
  char near[] = "}";
  struct Case {
    const char *message;
    char *text;
    const char *report;
  };
  // A message that ends in its own newline gives an empty line before the position, because
  // yyerror adds one regardless. A null message or null text is printed as empty.
  const Case cases[] = {
      {"Source NA too large", near, "Source NA too large\nError on line 12 near text \"}\"\n"},
      {"Detector position not defined\n", near, "Detector position not defined\n\nError on line 12 near text \"}\"\n"},
      {nullptr, nullptr, "\nError on line 12 near text \"\"\n"},
  };
  linenumber = 12;
  for (const Case &c : cases) {
    yytext = c.text;
    testing::internal::CaptureStderr();
    yyerror(c.message);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
  }
}

TEST_F(DriverTest, EmptyInputIsAcceptedAndChangesNothing) {
  SimConfig fresh = config;
  EXPECT_EQ(parse({}), 0);
  // The end of input supplied by the feed itself does not count as a token read.
  EXPECT_EQ(tokens_read(), 0);
  EXPECT_EQ(std::memcmp(&fresh, &config, sizeof config), 0);
}

// As zero does: what follows a negative code is never read.
TEST_F(DriverTest, ANegativeTokenCodeEndsTheInput) {
  EXPECT_EQ(parse({tok(NPHOTONS), integer(7), FedToken{-1, ""}, tok(SEED), integer(3)}), 0);
  // The negative token stands in the feed and so counts: NPHOTONS, 7 and the end code make three.
  // Reading on would raise the count and take the seed statement.
  EXPECT_EQ(tokens_read(), 3);
  EXPECT_EQ(config.nphotons, 7);
}

TEST_F(DriverTest, ParameterStatements) {
  // One character less than the field, which leaves room for the terminating null.
  const std::string longest(SEG_FILE_SIZE - 1, 'n');
  struct Case {
    const char *what;
    Tokens tokens;
    std::function<void(const SimConfig &)> check;
  };
  const Case cases[] = {
      {"integers stored unchanged",
       {tok(NPHOTONS), integer(1000000), tok(SEED), integer(-17)},
       [](const SimConfig &c) {
         EXPECT_EQ(c.nphotons, 1000000);
         EXPECT_EQ(c.seed, -17);
       }},
      {"numbers as written, the later statement wins",
       {tok(FREQ), integer(100), tok(FREQ), real(2.5, "2.5"), tok(C0), real(3e11, "3e11"), tok(START_TIME),
        integer(0), tok(GATE_WIDTH), real(1e-10, "1e-10"), tok(DX), integer(1), tok(DY), real(0.5, "0.5"), tok(DZ),
        integer(-3)},
       [](const SimConfig &c) {
         EXPECT_EQ(c.freq, 2.5);
         EXPECT_EQ(c.c0, 3e11);
         EXPECT_EQ(c.start_time, 0.0);
         EXPECT_EQ(c.gate_width, 1e-10);
         EXPECT_EQ(c.xstep, 1.0);
         EXPECT_EQ(c.ystep, 0.5);
         EXPECT_EQ(c.zstep, -3.0);
       }},
      {"counts truncated toward zero",
       {tok(NGATES), integer(10), tok(NXVOX), real(63.9, "63.9"), tok(NYVOX), real(-0.5, "-0.5"), tok(NZVOX),
        real(-2.7, "-2.7")},
       [](const SimConfig &c) {
         EXPECT_EQ(c.ngates, 10);
         // Truncation drops the fraction whatever the sign: 63.9 gives 63, -0.5 gives 0 and -2.7
         // gives -2, where rounding down would give -1 and -3.
         EXPECT_EQ(c.nxvox, 63);
         EXPECT_EQ(c.nyvox, 0);
         EXPECT_EQ(c.nzvox, -2);
       }},
      {"counts at the ends of the 32-bit range",
       {tok(NGATES), real(2147483647.9, "2147483647.9"), tok(NXVOX), real(-2147483648.9, "-2147483648.9")},
       [](const SimConfig &c) {
         // The range applies to the truncated value: 2147483647.9 lies above the largest int but
         // truncates to it, so it is accepted, while 2147483648.0 is refused in
         // ValuesThatCannotBeStoredAreRejected.
         EXPECT_EQ(c.ngates, 2147483647);
         // Written as a difference because 2147483648 does not fit an int, so negating it would
         // not give an int constant.
         EXPECT_EQ(c.nxvox, -2147483647 - 1);
       }},
      {"index ranges",
       {tok(IMG_X), integer(2), integer(7), tok(IMG_Y), integer(9), integer(5), tok(IMG_Z), integer(-1), integer(5)},
       [](const SimConfig &c) {
         EXPECT_EQ(c.x_first, 2);
         EXPECT_EQ(c.x_last, 7);
         // A range that runs backwards, 9 to 5, and a negative first index are stored as written;
         // parsing alone does not refuse them.
         EXPECT_EQ(c.y_first, 9);
         EXPECT_EQ(c.y_last, 5);
         EXPECT_EQ(c.z_first, -1);
         EXPECT_EQ(c.z_last, 5);
       }},
      // The fake scanner overwrites the text at the next read, as the real
      // buffer does; the name survives only if it was copied before.
      {"segmentation name copied before the next read, rest of the field cleared",
       {tok(SEGFILE), str(longest), tok(SEGFILE), str("C:\\My Data\\head.bin"), tok(NPHOTONS), integer(1)},
       [](const SimConfig &c) {
         EXPECT_STREQ(c.seg_file, "C:\\My Data\\head.bin");
         // The longest name was stored first, so any byte of it not cleared would show as an n
         // behind the shorter name.
         for (size_t i = std::strlen(c.seg_file); i < sizeof c.seg_file; ++i) ASSERT_EQ(c.seg_file[i], '\0') << i;
       }},
      {"longest segmentation name kept whole", {tok(SEGFILE), str(longest)},
       [&](const SimConfig &c) { EXPECT_EQ(c.seg_file, longest); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_EQ(parse(c.tokens), 0);
    c.check(config);
  }
}

TEST_F(DriverTest, FlagSettingsPrintTheirNoticeAndStoreZeroOrOne) {
  // The member pointer lets one loop check every flag field. The notice is compared as the entire
  // standard output, so a setting that printed twice or printed another flag's notice would fail.
  struct Case {
    int flag;
    int value;
    const char *notice;
    uint8_t SimConfig::*field;
  };
  const Case cases[] = {
      {GEN_TWOPT, 1, "\t!Config set 2pt flag\n", &SimConfig::gen_twopt},
      {GEN_TWOPT, 0, "\t!Config set no-2pt flag\n", &SimConfig::gen_twopt},
      {SOURCE_MOVE, 1, "\t!Config set src move flag\n", &SimConfig::source_move},
      {SOURCE_MOVE, 0, "\t!Config set no-src move flag\n", &SimConfig::source_move},
      {DETECTOR_MOVE, 1, "\t!Config set det move flag\n", &SimConfig::detector_move},
      {DETECTOR_MOVE, 0, "\t!Config set no-det move flag\n", &SimConfig::detector_move},
      {EXITING_MOVE, 1, "\t!Config set exit move flag\n", &SimConfig::exiting_move},
      {EXITING_MOVE, 0, "\t!Config set no-exit move flag\n", &SimConfig::exiting_move},
      {EXACT_EXIT_TIME, 1, "\t!Config set exit time flag\n", &SimConfig::exact_exit_time},
      {EXACT_EXIT_TIME, 0, "\t!Config set exit bin flag\n", &SimConfig::exact_exit_time},
      {MATLAB_ORDER, 1, "\t!Config set matlab order flag\n", &SimConfig::matlab_order},
      {MATLAB_ORDER, 0, "\t!Config set C order flag\n", &SimConfig::matlab_order},
      {MIRROR, 5, "\t!Config set mirror BC flag\n", &SimConfig::mirror},
      {MIRROR, -1, "\t!Config set mirror BC flag\n", &SimConfig::mirror},
      {MIRROR, 0, "\t!Config set no-mirror BC flag\n", &SimConfig::mirror},
  };
  for (const Case &c : cases) {
    // The grammar takes one SET_FLAG or two before a flag, with the same effect and a single
    // notice; a third is a syntax error, tested further down.
    for (int prefixes : {1, 2}) {
      SCOPED_TRACE(std::string(c.notice) + " with " + std::to_string(prefixes) + " SET_FLAG");
      SetUp();
      config.*c.field = 7;  // shows that the setting stores exactly 0 or 1
      Tokens tokens(prefixes, tok(SET_FLAG));
      tokens.insert(tokens.end(), {tok(c.flag), integer(c.value)});
      testing::internal::CaptureStdout();
      ASSERT_EQ(parse(tokens), 0);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.notice);
      // Any value but zero turns the flag on, so mirror values of 5 and -1 both store 1.
      EXPECT_EQ(config.*c.field, c.value != 0 ? 1 : 0);
    }
  }
}

TEST_F(DriverTest, TissueBlocksRegisterAtEachClosingBrace) {
  Tokens complete = {tok(TISSUE), tok('{'), tok(MUS), integer(10), tok(MUA), real(0.01, "0.01"),
                     tok(G),      real(0.9, "0.9"), tok(INDEX), real(1.37, "1.37"), tok('}')};
  // A closing brace registers the tissue but keeps its properties. The second brace therefore
  // registers an equal tissue, and the third one changes mus to 2 and takes mua, g and n from
  // before.
  ASSERT_EQ(parse(join({complete, {tok('}'), tok(MUS), integer(2), tok('}')}})), 0);
  ASSERT_EQ(config.ntissue, 3);
  // Tissues are numbered from 1; slot 0 is no tissue and must keep the value it had before
  // parsing.
  EXPECT_EQ(config.mus[0], -999.0);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(config.mus[i], i == 3 ? 2.0 : 10.0);
    EXPECT_EQ(config.mua[i], 0.01);
    EXPECT_EQ(config.g[i], 0.9);
    EXPECT_EQ(config.n[i], 1.37);
  }
}

TEST_F(DriverTest, ProbeBlocksRegisterWithTheirOwnDefaults) {
  // After its first closing brace the detector keeps its position but needs a new radius, so the
  // second one registers at the same place with radius 2.5. The source gives no radius, which is
  // allowed for sources only.
  Tokens tokens = join({{tok(DETECTOR), tok('{'), tok(POS)}, vec(5, 5, 0), {tok(RADIUS), integer(1), tok('}')},
                        {tok(RADIUS), real(2.5, "2.5"), tok('}')},
                        {tok(SOURCE), tok('{'), tok(POS)}, vec(1, 2, 0), {tok(DIR)}, vec(3, 0, 4), {tok('}')}});
  ASSERT_EQ(parse(tokens), 0);
  ASSERT_EQ(config.ndet, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(config.det_pos[k].x, 5.0);
    EXPECT_EQ(config.det_pos[k].z, 0.0);
    // The blocks give neither direction nor NA, so these are the detector defaults: a zero z
    // component and an NA of 1.0. A source left without them differs, with radius and NA both 0.
    EXPECT_EQ(config.det_dir[k].z, 0.0);
    EXPECT_EQ(config.det_na[k], 1.0);
  }
  EXPECT_EQ(config.det_radius[0], 1.0);
  EXPECT_EQ(config.det_radius[1], 2.5);
  ASSERT_EQ(config.nsrc, 1);
  EXPECT_EQ(config.src_pos[0].y, 2.0);
  // Directions are stored with unit length: (3, 0, 4) has length 5, which gives 0.6 and 0.8. The
  // comparison allows for rounding in the division.
  EXPECT_DOUBLE_EQ(config.src_dir[0].x, 0.6);
  EXPECT_DOUBLE_EQ(config.src_dir[0].z, 0.8);
  EXPECT_EQ(config.src_radius[0], 0.0);
  EXPECT_EQ(config.src_na[0], 0.0);
  // Registering resets the radius to -1, meaning not given, which is why a further closing brace
  // needs a new one.
  EXPECT_EQ(cur_probe.radius, -1.0);
}

TEST_F(DriverTest, OpenBlocksAreAcceptedAndRegisterNothing) {
  // The source block is never closed, yet a parameter statement and a new block may follow it, and
  // the input may end inside the tissue block. Only a closing brace registers, so both counts stay
  // 0.
  Tokens tokens = join({{tok(SOURCE), tok('{'), tok(POS)}, vec(1, 1, 1), {tok(DIR)}, vec(0, 0, 1),
                        {tok(NPHOTONS), integer(5), tok(TISSUE), tok('{'), tok(MUS), integer(1)}});
  ASSERT_EQ(parse(tokens), 0);
  EXPECT_EQ(config.nsrc, 0);
  EXPECT_EQ(config.ntissue, 0);
  EXPECT_EQ(config.nphotons, 5);
}

// Effects a user can see happen before the scanner is asked for more.
TEST_F(DriverTest, EffectsComeBeforeTheNextRead) {
  Tokens tokens = join({{tok(SET_FLAG), tok(MIRROR), integer(1)},
                        {tok(DETECTOR), tok('{'), tok(POS)}, vec(1, 1, 1), {tok(RADIUS), integer(1), tok('}')},
                        {tok(NPHOTONS), integer(3)}});
  // Entry i holds the value seen just before token i is read, that is, after i tokens were taken.
  std::vector<int> mirror_at, ndet_at;
  testing::internal::CaptureStdout();
  ASSERT_EQ(parse(tokens, [&](int) {
              mirror_at.push_back(config.mirror);
              ndet_at.push_back(config.ndet);
            }),
            0);
  testing::internal::GetCapturedStdout();
  // The flag statement is three tokens. The detector adds three up to POS, five for the vector and
  // three for the radius and brace, which makes 14. Each effect must be absent before its last
  // token is read and present right after it; a parser that read one token ahead first would show
  // it an entry late.
  const int after_flag = 3, after_brace = 14;
  ASSERT_EQ(tokens[after_brace - 1].code, '}');
  EXPECT_EQ(mirror_at[after_flag - 1], 0);
  EXPECT_EQ(mirror_at[after_flag], 1);
  EXPECT_EQ(ndet_at[after_brace - 1], 0);
  EXPECT_EQ(ndet_at[after_brace], 1);
}

TEST_F(DriverTest, IncompleteTissueBlockAbortsWithoutReadingOn) {
  const char *names[] = {"mus", "mua", "g", "n"};
  for (int missing = 0; missing < 4; ++missing) {
    SCOPED_TRACE(names[missing]);
    SetUp();
    Tokens tokens = {tok(TISSUE), tok('{')};
    // Relies on the codes of MUS, MUA, G and INDEX following one another in this order.
    for (int p = 0; p < 4; ++p) {
      // -1 written in the file counts as not given too.
      tokens.insert(tokens.end(), {tok(MUS + p), p == missing ? integer(-1) : integer(1)});
    }
    tokens.insert(tokens.end(), {tok('}', 4), tok(NPHOTONS), integer(5)});
    testing::internal::CaptureStderr();
    // This error makes yyparse return 1 instead of ending the process, so the record and the read
    // count can be checked directly.
    EXPECT_EQ(parse(tokens), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Incompletely initialized tissue type\n\nError on line 4 near text \"}\"\n");
    // Two opening tokens, four properties of two tokens each and the brace make 11; the NPHOTONS
    // statement behind them stays unread.
    EXPECT_EQ(tokens_read(), 11);
    EXPECT_EQ(config.ntissue, 0);
  }
}

TEST_F(DriverTest, SyntaxErrorsReportTheOffendingTokenAndEndTheRun) {
  struct Case {
    const char *what;
    Tokens tokens;
    int line;
    const char *near;
  };
  // Spelled out in full to carry the text and line that the report must show for a keyword.
  const FedToken mus{MUS, "mus", {}, 3};
  // The report names the token that did not fit, not the statement's start. At the end of input
  // there is no such token, so the near text is empty and the line is that of the last token read.
  // Codes 300 and 256 must be refused like any misplaced token, although 256 has a meaning inside
  // the driver.
  const Case cases[] = {
      {"a float where an integer belongs", {tok(NPHOTONS), real(1.5, "1.5", 2)}, 2, "1.5"},
      {"end of input inside a statement", {tok(NPHOTONS, 1)}, 1, ""},
      {"a property outside a block", {tok(NPHOTONS), integer(1), mus}, 3, "mus"},
      {"a tissue property in a source block", {tok(SOURCE), tok('{'), mus}, 3, "mus"},
      {"a closing brace with no block", {tok('}', 5)}, 5, "}"},
      {"a third SET_FLAG", {tok(SET_FLAG), tok(SET_FLAG), FedToken{SET_FLAG, "setflag", {}, 2}}, 2, "setflag"},
      {"a float in an index range", {tok(IMG_X), integer(1), real(2, "2.0", 1)}, 1, "2.0"},
      {"a string after a block", {tok(TISSUE), tok('{'), str("word", 6)}, 6, "word"},
      {"a token code no state acts on", {FedToken{300, "?", {}, 1}}, 1, "?"},
      {"the driver's own error code from the scanner", {FedToken{256, "?", {}, 1}}, 1, "?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    expect_rejected(c.tokens, "parse error", c.line, c.near);
  }
}

TEST_F(DriverTest, ValuesThatCannotBeStoredAreRejected) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string too_long(SEG_FILE_SIZE, 'n');
  struct Case {
    Tokens tokens;
    const char *message;
  };
  // The first two values are the nearest whole numbers outside the 32-bit range. NaN needs its own
  // case because each ordered comparison with it is false, so a test for too small or too large
  // would let it through.
  const Case cases[] = {
      {{tok(NGATES), real(2147483648.0, "2147483648.0")}, "Number of gates out of range"},
      {{tok(NGATES), real(-2147483649.0, "-2147483649.0")}, "Number of gates out of range"},
      {{tok(NXVOX), real(inf, "1e999")}, "Voxel count out of range"},
      {{tok(NYVOX), real(-inf, "-1e999")}, "Voxel count out of range"},
      {{tok(NZVOX), real(std::nan(""), "nan")}, "Voxel count out of range"},
      {{tok(SEGFILE), str(too_long)}, "Segmentation file name too long (at most 1023 characters)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    // The near text is that of the value itself, the last token fed, which shows that the refusal
    // comes before anything further is read.
    expect_rejected(c.tokens, c.message, 0, c.tokens.back().text);
  }
}

TEST_F(DriverTest, RejectedProbesReportAtTheirClosingBrace) {
  struct Case {
    const char *what;
    Tokens tokens;
    const char *message;
  };
  const Case cases[] = {
      {"detector without radius", join({{tok(DETECTOR), tok('{'), tok(POS)}, vec(1, 1, 1), {tok('}', 7)}}),
       "Detector radius non-positive or not defined"},
      {"detector closed again without a new radius",
       join({{tok(DETECTOR), tok('{'), tok(POS)}, vec(1, 1, 1), {tok(RADIUS), integer(1), tok('}'), tok('}', 7)}}),
       "Detector radius non-positive or not defined"},
      {"source closed again without a new radius",
       join({{tok(SOURCE), tok('{'), tok(POS)}, vec(1, 1, 1), {tok(DIR)}, vec(0, 0, 1), {tok('}'), tok('}', 7)}}),
       "Source radius negative or not defined"},
      {"source without direction", join({{tok(SOURCE), tok('{'), tok(POS)}, vec(1, 1, 1), {tok('}', 7)}}),
       "Source direction zeros or not defined\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    expect_rejected(c.tokens, c.message, 7, "}");
  }
}

}  // namespace
