// Token streams: every rule, the ties between them, quoted strings, NULs,
// high bytes and carriage returns.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>

#include "tests/scanner/scan_harness.h"

namespace {

using Tokens = std::vector<std::string>;

// An expectation reads NAME(text)=value@line, with a value for INTEGER, FLOAT and STRING tokens,
// error(text) for a report, and lines counted from 0. The input is a std::string so that a case
// can hold NULs.
struct Case {
  const char *name;
  std::string input;
  Tokens tokens;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its name; without
// it the struct's raw bytes would be printed.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class Scan : public ::testing::TestWithParam<Case> {};

// The reset must come first: the start state and the line count outlive an input, so a quote left
// open by an earlier scan would change these tokens and its newlines would shift the @ numbers.
TEST_P(Scan, GivesTheTokenStream) {
  reset_scanner();
  EXPECT_EQ(scan_memory(GetParam().input), GetParam().tokens);
}

std::string case_name(const ::testing::TestParamInfo<Case> &info) { return info.param.name; }

// The longest match wins, and a keyword beats a word only at equal length: seed is SEED, seed5 a
// STRING. A numeric token takes the whole run but its value only from the number it begins with:
// 1-2+3 gives 1, 1.5.2 gives 1.5, and --5, which begins with none, gives 0. Integers clamp to the
// int range. A NUL is reported with empty text. The break in "\xff" "a" keeps the a out of the hex
// escape, and the lengths 5 and 15 keep the NULs inside the strings.
const Case kWordsAndNumbers[] = {
    {"keyword_then_integer", "seed 5", {"SEED(seed)@0", "INTEGER(5)=5@0"}},
    {"keyword_run_on_is_a_word", "seed5 seeds", {"STRING(seed5)=seed5@0", "STRING(seeds)=seeds@0"}},
    {"separators_dropped", "seed=5 seed,5", {"SEED(seed)@0", "INTEGER(5)=5@0", "SEED(seed)@0", "INTEGER(5)=5@0"}},
    {"keyword_case", "SEED Seed sEeD", {"SEED(SEED)@0", "SEED(Seed)@0", "SEED(sEeD)@0"}},
    {"image_forms", "Image_X IMAGEX img_x imgY image_z",
     {"IMG_X(Image_X)@0", "IMG_X(IMAGEX)@0", "IMG_X(img_x)@0", "IMG_Y(imgY)@0", "IMG_Z(image_z)@0"}},
    {"segfile_forms", "seg segment segmentation seg_file SEG_FILE segment_file_name",
     {"SEGFILE(seg)@0", "SEGFILE(segment)@0", "SEGFILE(segmentation)@0", "SEGFILE(seg_file)@0",
      "SEGFILE(SEG_FILE)@0", "SEGFILE(segment_file_name)@0"}},
    {"segfile_lookalikes", "segfault seglist seg.file",
     {"STRING(segfault)=segfault@0", "STRING(seglist)=seglist@0", "STRING(seg.file)=seg.file@0"}},
    {"one_letter_keywords", "n na g e N G", {"INDEX(n)@0", "NA(na)@0", "G(g)@0", "FLOAT(e)=0@0", "INDEX(N)@0", "G(G)@0"}},
    {"comma_splits_numbers", "1,000", {"INTEGER(1)=1@0", "INTEGER(000)=0@0"}},
    {"brackets", "pos[1 2 0]{}",
     {"POS(pos)@0", "[([)@0", "INTEGER(1)=1@0", "INTEGER(2)=2@0", "INTEGER(0)=0@0", "](])@0", "{({)@0", "}(})@0"}},
    {"integer_runs", "1-2+3 + - --5 007 5-",
     {"INTEGER(1-2+3)=1@0", "INTEGER(+)=0@0", "INTEGER(-)=0@0", "INTEGER(--5)=0@0", "INTEGER(007)=7@0",
      "INTEGER(5-)=5@0"}},
    {"real_runs", "e5 . 1.5.2 1e 1.5e 1e5e3 +.5 1E-3 -.",
     {"FLOAT(e5)=0@0", "FLOAT(.)=0@0", "FLOAT(1.5.2)=1.5@0", "FLOAT(1e)=1@0", "FLOAT(1.5e)=1.5@0",
      "FLOAT(1e5e3)=100000@0", "FLOAT(+.5)=0.5@0", "FLOAT(1E-3)=0.001@0", "FLOAT(-.)=0@0"}},
    {"word_runs", "12abc #x 0x10 dx1.0 a-b /tmp/x",
     {"STRING(12abc)=12abc@0", "STRING(#x)=#x@0", "STRING(0x10)=0x10@0", "STRING(dx1.0)=dx1.0@0",
      "STRING(a-b)=a-b@0", "STRING(/tmp/x)=/tmp/x@0"}},
    {"integer_saturation", "2147483647 2147483648 -2147483648 -2147483649 +99999999999999999999999",
     {"INTEGER(2147483647)=2147483647@0", "INTEGER(2147483648)=2147483647@0",
      "INTEGER(-2147483648)=-2147483648@0", "INTEGER(-2147483649)=-2147483648@0",
      "INTEGER(+99999999999999999999999)=2147483647@0"}},
    {"real_value_is_strtod", "0.1 1e400 -1e-400 12345678901234567890.5",
     {"FLOAT(0.1)=0.10000000000000001@0", "FLOAT(1e400)=inf@0", "FLOAT(-1e-400)=-0@0",
      "FLOAT(12345678901234567890.5)=1.2345678901234567e+19@0"}},
    {"comment_and_lines", "; seed 1 \"q\"\nseed ;x\n\n1",
     {"SEED(seed)@1", "INTEGER(1)=1@3"}},
    {"stray_characters", "a!b \\ $", {"STRING(a)=a@0", "error(!)@0", "STRING(b)=b@0", "error(\\x5c)@0", "error($)@0"}},
    {"carriage_returns", "seed 1\r\nseed 2\r\n",
     {"SEED(seed)@0", "INTEGER(1)=1@0", "error(\\x0d)@0", "SEED(seed)@1", "INTEGER(2)=2@1", "error(\\x0d)@1"}},
    {"high_bytes_one_by_one", "\x80\xff" "a", {"error(\\x80)@0", "error(\\xff)@0", "STRING(a)=a@0"}},
    {"nul_ends_a_word", std::string("ab\0" "cd", 5), {"STRING(ab)=ab@0", "error()@0", "STRING(cd)=cd@0"}},
    {"nul_and_high_bytes_in_comment", std::string("; \0 \x80 \"q\" \xff\nmus", 15), {"MUS(mus)@1"}},
};
INSTANTIATE_TEST_SUITE_P(WordsAndNumbers, Scan, ::testing::ValuesIn(kWordsAndNumbers), case_name);

// A quote in the initial state opens a string only with a word character right after it; the body
// then runs to the line's last quote, so "a" x "b" is one STRING. With no closing quote on the
// line the text is read as ordinary tokens, and the open state lasts into later lines. There the
// body competes by length with the other rules: ; c "x" more is a longer comment and is dropped,
// while ; c "x" is 7 characters either way and the body wins the tie. A NUL stays in the token's
// text but cuts its value short.
const Case kQuotes[] = {
    {"quoted_name_then_initial", "seg_file \"brain.seg\"\nx",
     {"SEGFILE(seg_file)@0", "STRING(brain.seg)=brain.seg@0", "STRING(x)=x@1"}},
    {"body_holds_anything_but_newline", "\"C:\\dir name\\a;b=c,d.seg\" x",
     {"STRING(C:\\x5cdir name\\x5ca;b=c,d.seg)=C:\\x5cdir name\\x5ca;b=c,d.seg@0", "STRING(x)=x@0"}},
    {"two_strings_on_a_line_are_one", "\"a\" x \"b\"", {"STRING(a\" x \"b)=a\" x \"b@0"}},
    {"closing_quote_reopens", "\"abc\"def\nseed 1",
     {"STRING(abc)=abc@0", "STRING(def)=def@0", "SEED(seed)@1", "INTEGER(1)=1@1"}},
    {"empty_quotes_open_nothing", "\"\" x", {"error(\")@0", "error(\")@0", "STRING(x)=x@0"}},
    {"quote_then_blank_opens_nothing", "\" seed", {"error(\")@0", "SEED(seed)@0"}},
    {"quote_then_newline_opens_nothing", "\"\nx", {"error(\")@0", "STRING(x)=x@1"}},
    {"unclosed_quote_runs_on_to_a_later_line", "\"abc mus\nseed 1 ; c \"d\"\nmua",
     {"STRING(abc)=abc@0", "MUS(mus)@0", "STRING(seed 1 ; c \"d)=seed 1 ; c \"d@1", "MUA(mua)@2"}},
    {"comment_in_quote_with_text_after_the_quote", "\"q\n; c \"x\" more\ng",
     {"STRING(q)=q@0", "G(g)@2"}},
    {"comment_in_quote_ending_in_a_quote", "\"q\n; c \"x\"\ng",
     {"STRING(q)=q@0", "STRING(; c \"x)=; c \"x@1", "G(g)@2"}},
    {"in_quote_token_at_quote_with_quote_after", "\"q\n\"a\"\ng",
     {"STRING(q)=q@0", "STRING(\"a)=\"a@1", "G(g)@2"}},
    {"in_quote_token_at_quote_then_word", "\"q\n\"a\ng", {"STRING(q)=q@0", "STRING(a)=a@1", "G(g)@2"}},
    {"in_quote_lone_quote_is_empty_string", "\"q\n\" g", {"STRING(q)=q@0", "STRING()=@1", "G(g)@1"}},
    {"nul_inside_body", std::string("\"a\0b\" g", 7), {"STRING(a\\x00b)=a@0", "G(g)@0"}},
};
INSTANTIATE_TEST_SUITE_P(Quotes, Scan, ::testing::ValuesIn(kQuotes), case_name);

// Every keyword form, as written, in capitals, and run on into a word.
struct Keyword {
  const char *text;
  int token;
};

const Keyword kKeywords[] = {
    {"nphotons", NPHOTONS}, {"seed", SEED}, {"seg", SEGFILE}, {"segfile", SEGFILE}, {"freq", FREQ},
    {"c0", C0}, {"start_time", START_TIME}, {"starttime", START_TIME}, {"gate_width", GATE_WIDTH},
    {"gatewidth", GATE_WIDTH}, {"ngate", NGATES}, {"ngates", NGATES}, {"tissue", TISSUE}, {"mus", MUS},
    {"mua", MUA}, {"g", G}, {"index", INDEX}, {"n", INDEX}, {"det", DETECTOR}, {"detector", DETECTOR},
    {"src", SOURCE}, {"source", SOURCE}, {"pos", POS}, {"position", POS}, {"dir", DIR},
    {"direction", DIR}, {"rad", RADIUS}, {"radius", RADIUS}, {"na", NA}, {"img_x", IMG_X},
    {"imgx", IMG_X}, {"img_y", IMG_Y}, {"imgy", IMG_Y}, {"img_z", IMG_Z}, {"imgz", IMG_Z},
    {"image_x", IMG_X}, {"imagex", IMG_X}, {"image_y", IMG_Y}, {"imagey", IMG_Y}, {"image_z", IMG_Z},
    {"imagez", IMG_Z}, {"dx", DX}, {"dy", DY}, {"dz", DZ}, {"nxvox", NXVOX}, {"nyvox", NYVOX},
    {"nzvox", NZVOX}, {"set_flag", SET_FLAG}, {"setflag", SET_FLAG}, {"gen_twopt", GEN_TWOPT},
    {"source_move", SOURCE_MOVE}, {"detector_move", DETECTOR_MOVE}, {"exiting_move", EXITING_MOVE},
    {"exact_exit_time", EXACT_EXIT_TIME}, {"matlab_order", MATLAB_ORDER}, {"mirror", MIRROR},
};

// Each form is scanned three ways in one input: seed SEED seedq must give SEED twice and then a
// STRING, since the added q makes the word one character longer than the keyword.
TEST(Keywords, EveryFormInEitherCaseAndNotWhenRunOn) {
  for (const Keyword &k : kKeywords) {
    std::string upper = k.text;
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string name = describe_token(k.token);  // only the name part is used
    name = name.substr(0, name.find('('));
    reset_scanner();
    EXPECT_EQ(scan_memory(std::string(k.text) + " " + upper + " " + k.text + "q"),
              (Tokens{name + "(" + k.text + ")@0", name + "(" + upper + ")@0",
                      std::string("STRING(") + k.text + "q)=" + k.text + "q@0"}))
        << k.text;
  }
}

// There is no reset between the two scans: the first input's two newlines leave the count at 2,
// the line on which the stray @ of the second is reported.
TEST(Lines, CountCarriesAcrossInputsAndReportsShowTheText) {
  reset_scanner();
  EXPECT_EQ(scan_memory("a\nb\n"), (Tokens{"STRING(a)=a@0", "STRING(b)=b@1"}));
  EXPECT_EQ(scan_memory("@"), (Tokens{"error(@)@2"}));
  EXPECT_EQ(linenumber, 2);
}

// Starting one below the limit, the first newline brings the count to INT_MAX and the other three
// must leave it there; one more increment would be signed overflow, which is undefined.
TEST(Lines, CountStopsAtTheLargestInt) {
  reset_scanner();
  linenumber = INT_MAX - 1;
  EXPECT_EQ(scan_memory("a\n\n\nb\n"), (Tokens{"STRING(a)=a@" + std::to_string(INT_MAX - 1), "STRING(b)=b@" + std::to_string(INT_MAX)}));
  EXPECT_EQ(linenumber, INT_MAX);
  linenumber = 0;
}

// The first input ends with its quote open, so the second starts inside it: the body runs from x
// to the last quote, giving x y "z, and only w is read as an ordinary word.
TEST(Quotes, UnclosedQuoteCarriesIntoTheNextInput) {
  reset_scanner();
  EXPECT_EQ(scan_memory("seg_file \"abc\n"), (Tokens{"SEGFILE(seg_file)@0", "STRING(abc)=abc@0"}));
  EXPECT_EQ(scan_memory("x y \"z\" w\n"), (Tokens{"STRING(x y \"z)=x y \"z@1", "STRING(w)=w@1"}));
}

TEST(EndOfInput, ReturnsZeroWithEmptyTextInEveryStartState) {
  // INITIAL, then IN_QUOTE (an open quote), then END_QUOTE (a body read).
  for (const char *text : {"a", "\"a", "\"a\""}) {
    reset_scanner();
    // By flex's convention for yy_scan_buffer the last two bytes are NUL and the scan works in
    // place, so the size counts both (3 for the input a) and the string must outlive b.
    std::string buffer = std::string(text) + '\0' + '\0';
    ScanBuffer *b = yy_scan_buffer(buffer.data(), static_cast<unsigned>(buffer.size()));
    while (yylex() != 0) {
    }
    EXPECT_STREQ(yytext, "") << text;
    EXPECT_EQ(yyleng, 0) << text;
    // Asking again after the end must give 0 again, not read on past the end marks.
    EXPECT_EQ(yylex(), 0) << text;
    yy_delete_buffer(b);
  }
  reset_scanner();
}

}  // namespace
