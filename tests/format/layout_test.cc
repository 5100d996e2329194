// The canonical layout: a table of layouts, and on every configuration of
// the source tree, what formatting promises (the same input file byte for
// byte, idempotence, replacements that make the formatted text).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/lumen.h"
#include "format/format.h"

namespace {

// Two gates of 100 ps and a source, so that the layouts below convert.
constexpr const char *kGates = "ngates 2\ngate_width 1e-10\nsource { pos [0 0 0] dir [0 0 1] }\n";

std::string with_gates(const std::string &s) { return kGates + s; }

// Rebuilds the formatted text from the edits alone. Offsets refer to the original text, so the
// replacements must be in ascending order and must not overlap. For example, replacing bytes 4 to
// 7 of "seed = 3" with one space copies "seed", adds the space, then copies "3".
std::string applied(const std::string &text, const std::vector<layout::Replacement> &replacements) {
  std::string out;
  std::size_t from = 0;
  for (const layout::Replacement &r : replacements) {
    out.append(text, from, r.begin - from).append(r.text);
    from = r.end;
  }
  // The tail after the last replacement. With no replacements this is the whole text.
  return out.append(text, from, std::string::npos);
}

// Input and expected text are both written without the gates, which the test puts in front of
// each.
struct Case {
  const char *name;
  const char *input;
  const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// Names become part of the test names, so each must be unique and hold only letters, digits and
// underscores. In the alignment case the longer statement, "nphotons 1000", is 13 characters; two
// blanks put its comment at column 15, so "seed 3", with 6 characters, gets nine blanks.
const Case kCases[] = {
    {"statement_per_line", "nphotons 5, seed = 3 freq 100\n", "nphotons 5\nseed 3\nfreq 100\n"},
    {"block_on_one_line_stays", "tissue{mus 1   mua 0.1 g 0.9 n 1.4}\n", "tissue { mus 1 mua 0.1 g 0.9 n 1.4 }\n"},
    {"block_over_lines_one_property_a_line", "source { pos [1 1 0]\n dir [ 0 0 1 ] }\n",
     "source {\n  pos [1 1 0]\n  dir [0 0 1]\n}\n"},
    {"comments_kept_and_aligned", "seed 3 ; a\nnphotons 1000 ; b\n; alone\n\n\n\nfreq 1\n",
     "seed 3         ; a\nnphotons 1000  ; b\n; alone\n\nfreq 1\n"},
    {"comment_inside_a_block_opens_it", "tissue { ; skin\nmus 1 mua 0.1 g 0.9 n 1.4 }\n",
     "tissue {  ; skin\n  mus 1\n  mua 0.1\n  g 0.9\n  n 1.4\n}\n"},
    {"comment_inside_a_statement", "set_flag mirror ; why\n 1\n", "set_flag mirror  ; why\n  1\n"},
    {"comment_before_a_closing_brace", "detector {\npos [0 0 0] rad 1\n; last\n}\n",
     "detector {\n  pos [0 0 0]\n  rad 1\n  ; last\n}\n"},
    {"words_and_numbers_as_written", "NPhotons 007 SegFile \"a b.seg\" FREQ 1e2\n",
     "NPhotons 007\nSegFile \"a b.seg\"\nFREQ 1e2\n"},
    {"property_after_the_closing_brace", "tissue { mus 1 mua 0.1 g 0.9 n 1.4 } mus 2 }\n",
     "tissue { mus 1 mua 0.1 g 0.9 n 1.4 }\n  mus 2\n}\n"},
    {"statement_after_a_block_left_open_at_the_top_level", "tissue { mus 1 mua 0.1 g 0.9 n 1.4\nseed 3\n",
     "tissue {\n  mus 1\n  mua 0.1\n  g 0.9\n  n 1.4\nseed 3\n"},
    // A stray character keeps the room around it as it is: the statements
    // after it stand where they stood, once formatted too.
    {"statement_after_a_block_left_open_and_a_stray", "tissue { mus 1 mua 0.1 g 0.9 n 1.4 @\nseed 3\nfreq 1\n",
     "tissue {\n  mus 1\n  mua 0.1\n  g 0.9\n  n 1.4 @\nseed 3\nfreq 1\n"},
    {"stray_characters_kept_with_what_surrounds_them", "seed 3 @ nphotons 5\n", "seed 3 @ nphotons 5\n"},
    {"one_blank_line_at_most_none_at_the_end", "\n\n; top\nseed 3\n\n\n", "\n; top\nseed 3\n"},
    {"no_final_newline_gets_one", "seed 3", "seed 3\n"},
    {"trailing_blanks_of_comments_dropped", "seed 3 ;  note   \n", "seed 3  ;  note\n"},
};

class Layout : public testing::TestWithParam<Case> {};

TEST_P(Layout, IsCanonical) {
  const Case &c = GetParam();
  const layout::Formatted f = layout::format(with_gates(c.input));
  // Stops here on a refusal, because there is then no text worth comparing.
  ASSERT_TRUE(f.ok) << f.reason;
  EXPECT_EQ(f.text, with_gates(c.expected));
  const layout::Formatted again = layout::format(f.text);
  ASSERT_TRUE(again.ok) << again.reason;
  EXPECT_EQ(again.text, f.text) << "formatting the formatted text changes it";
}

INSTANTIATE_TEST_SUITE_P(Cases, Layout, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// Directory order is unspecified, so no check may depend on which file comes first. A directory
// that does not exist throws and fails the test.
std::vector<std::string> configurations() {
  std::vector<std::string> files;
  for (const char *dir : {EXAMPLES_DIR, CASES_DIR, CHECK_FILES_DIR})
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".cfg") files.push_back(e.path());
  return files;
}

std::string contents(const std::string &path) {
  // Binary mode keeps CR LF pairs as they are on disk, so that the offsets of the replacements fit
  // the real bytes. A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Formatting, KeepsTheInputFileAndIsIdempotentOnEveryConfiguration) {
  int formatted = 0, refused = 0;
  for (const std::string &path : configurations()) {
    SCOPED_TRACE(path);
    const std::string text = contents(path);
    // Converting the original first gives the reference, and also decides whether formatting is
    // expected to refuse the file.
    const lumen::ConvertResult before = lumen::convert(text);
    const layout::Formatted f = layout::format(text);
    if (!before.ok()) {
      // Left as it is, with a reason.
      EXPECT_FALSE(f.ok);
      EXPECT_FALSE(f.reason.empty());
      ++refused;
      continue;
    }
    if (!f.ok) {
      // Only a quote left open keeps a file that converts from its layout.
      EXPECT_NE(f.reason.find("quote"), std::string::npos) << f.reason;
      // Such a file counts neither as formatted nor as refused.
      continue;
    }
    ++formatted;
    // Layout may move blanks and line ends but not meaning: the generated input file is compared
    // whole.
    EXPECT_EQ(lumen::convert(f.text).input_file, before.input_file);
    EXPECT_EQ(applied(text, f.replacements), f.text);
    const layout::Formatted again = layout::format(f.text);
    ASSERT_TRUE(again.ok) << again.reason;
    EXPECT_EQ(again.text, f.text);
    // A second pass must also report that it has nothing to do, beyond giving equal text.
    EXPECT_FALSE(again.changed());
  }
  // Guards against passing on nothing: with empty directories the loop would check no file at all.
  // At least eleven files of each kind must be found.
  EXPECT_GT(formatted, 10);
  EXPECT_GT(refused, 10);
}

TEST(Formatting, KeepsCrLfLineEnds) {
  const std::string text = "ngates 2, gate_width 1e-10\r\nsource{pos [0 0 0] dir [0 0 1]}\r\nseed 3 ; s\r\n";
  const layout::Formatted f = layout::format(text);
  ASSERT_TRUE(f.ok) << f.reason;
  // The line end put in place of the comma is CR LF too, so a file never ends up with mixed ends.
  EXPECT_EQ(f.text, "ngates 2\r\ngate_width 1e-10\r\nsource { pos [0 0 0] dir [0 0 1] }\r\nseed 3  ; s\r\n");
  EXPECT_EQ(applied(text, f.replacements), f.text);
}

TEST(Formatting, LeavesAFileWithAnErrorAsItIsAndSaysWhy) {
  const layout::Formatted f = layout::format(with_gates("nphotons 1e6\n"));
  EXPECT_FALSE(f.ok);
  EXPECT_TRUE(f.text.empty());
  // The column counts from one and points at the value: "nphotons " takes nine characters, so 1e6
  // starts at column 10.
  EXPECT_NE(f.reason.find("line 4, column 10"), std::string::npos) << f.reason;
  EXPECT_NE(f.reason.find("takes an integer"), std::string::npos) << f.reason;
}

TEST(Formatting, LeavesAQuoteLeftOpenAsItIs) {
  // The quote reads on to the last quote of a later line: moving lines
  // would change what it takes in.
  const layout::Formatted f = layout::format(with_gates("seg_file \"abc\"nphotons 5\n"));
  EXPECT_FALSE(f.ok);
  EXPECT_NE(f.reason.find("line 4"), std::string::npos) << f.reason;
}

}  // namespace
