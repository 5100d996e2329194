// The core's words of a text and its walk of the grammar: places in the
// text as given, what lies between the tokens, and where each token stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/lumen.h"
#include "lang/lexmod.h"

namespace {

std::string_view at(std::string_view text, lumen::Span s) { return text.substr(s.begin, s.end - s.begin); }

TEST(Lexed, PlacesAreInTheTextAsGivenWithWhatLiesBetween) {
  // A CR LF, a comment, a quoted name, a run of stray bytes (a character
  // not ASCII is one run), a number.
  const std::string text = "seed 3 ; note\r\nseg_file \"a b.seg\" \xc2\xb5@ freq 1e2\r\n";
  const lumen::Lexed l = lumen::lex(text);
  ASSERT_EQ(l.tokens.size(), 6u);
  const int codes[] = {SEED, INTEGER, SEGFILE, STRING, FREQ, FLOAT};
  const char *words[] = {"seed", "3", "seg_file", "\"a b.seg\"", "freq", "1e2"};
  for (std::size_t i = 0; i < l.tokens.size(); ++i) {
    EXPECT_EQ(l.tokens[i].code, codes[i]) << i;
    EXPECT_EQ(at(text, l.tokens[i].span), words[i]) << i;
  }
  EXPECT_TRUE(l.tokens[3].quoted);
  ASSERT_EQ(l.comments.size(), 1u);
  EXPECT_EQ(at(text, l.comments[0]), "; note");
  ASSERT_EQ(l.strays.size(), 1u);
  EXPECT_EQ(at(text, l.strays[0]), "\xc2\xb5@");
  EXPECT_EQ(l.open_quote, std::string::npos);
}

TEST(Lexed, AQuoteLeftOpenIsWhereItOpened) {
  const std::string text = "seed 3\nseg_file \"head.seg\nfreq 100\n";
  EXPECT_EQ(lumen::lex(text).open_quote, text.find('"'));
}

// Each token of a block left open by a statement, as the parser reads it.
TEST(GrammarWalk, SaysWhereEachTokenStandsAndWhatComesNext) {
  const std::string text = "tissue { mus 1 seed 3 set_flag";
  const lumen::Lexed l = lumen::lex(text);
  using S = lumen::Standing;
  const S want[] = {S::statement, S::inside, S::item, S::inside, S::statement, S::inside, S::statement};
  ASSERT_EQ(l.tokens.size(), std::size(want));
  lumen::GrammarWalk walk;
  for (std::size_t i = 0; i < l.tokens.size(); ++i) {
    EXPECT_EQ(walk.standing(l.tokens[i].code), want[i]) << at(text, l.tokens[i].span);
    EXPECT_TRUE(walk.feed(l.tokens[i].code));
  }
  // After set_flag: a flag's keyword, or a second set_flag.
  const std::vector<int> next = walk.expected();
  EXPECT_NE(std::find(next.begin(), next.end(), MIRROR), next.end());
  EXPECT_NE(std::find(next.begin(), next.end(), SET_FLAG), next.end());
  EXPECT_EQ(std::find(next.begin(), next.end(), SEED), next.end());
  EXPECT_FALSE(walk.feed(SEED));
}

}  // namespace
