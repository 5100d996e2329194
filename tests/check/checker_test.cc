// The checker's parts: positions of tokens as the scanner reads them,
// places in the text, words and units of the messages.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "checker/diagnostics/collector.h"
#include "checker/diagnostics/source_text.h"
#include "checker/messages/edit_distance.h"
#include "checker/messages/spellings.h"
#include "checker/messages/syntax_messages.h"
#include "checker/messages/units.h"
#include "checker/plausibility/file_notes.h"
#include "checker/reading/statement_places.h"
#include "checker/text/json_text.h"
#include "lang/lexmod.h"
#include "lang/scan_module.h"
#include "lang/scan_position.h"
#include "model/derive.h"
#include "tests/support/record.h"

namespace {

// Drives the scanner and the checker's helpers directly, without a run of the program, and holds
// their answers to tables of cases or to a second way of getting the same answer. The offset and
// spelling tests work on the scanner's one current input, which yyrestart or yy_scan_string sets
// before yylex is called. The distance tests compare the bounded search with a plain full table,
// and the JSON test compares with the library. The last test edits one shared record per case and
// reads back the codes a Collector kept.
TEST(TokenOffsets, EveryTokenAtItsStreamOffsetAcrossRefills) {
  // Far more than one buffer, with tokens of every length straddling the
  // refills, blanks, comments and newlines between them.
  std::string text;
  // Entry k is where word k starts; the loop below fills it while the text grows, and the
  // scanner's answers are compared with it in the same order.
  std::vector<long long> offsets;
  for (int i = 0; text.size() < 100000; ++i) {
    // The size before the append is the offset of the word about to be added: word 0 and its
    // comment take 1 + 8 bytes, so word 1 starts at 9, and its 2 letters and 2 blanks put word 2
    // at 13.
    offsets.push_back(static_cast<long long>(text.size()));
    // Word lengths run from 1 to 37. A multiple of 5 gets a comment, even when it is also a
    // multiple of 3, as 15 is; other multiples of 3 get a newline, the rest two blanks.
    text += std::string(1 + i % 37, 'w') + (i % 5 == 0 ? " ; note\n" : i % 3 == 0 ? "\n" : "  ");
  }
  // The stream reads the bytes of `text` in place, so the string must not change or go away before
  // fclose.
  FILE *fp = fmemopen(text.data(), text.size(), "r");
  ASSERT_NE(fp, nullptr);
  yyrestart(fp);
  std::size_t n = 0;
  while (yylex() != 0) {
    // Stops the test before offsets[n] is read out of range, should the scanner return more tokens
    // than words were written.
    ASSERT_LT(n, offsets.size());
    ASSERT_EQ(scan_token_offset(), offsets[n]) << "token " << n;
    ++n;
  }
  // Blanks, newlines and comments give no token of their own, so the count is that of the words.
  EXPECT_EQ(n, offsets.size());
  EXPECT_EQ(scan_token_offset(), static_cast<long long>(text.size())) << "the end of the input";
  std::fclose(fp);
}

TEST(TokenOffsets, WithNoCurrentBufferTheOffsetReadsNone) {
  FILE *fp = fmemopen(const_cast<char *>("ab cd"), 5, "r");
  ASSERT_NE(fp, nullptr);
  yyrestart(fp);
  ASSERT_NE(yylex(), 0);
  // Deletes the very buffer the scanner is reading from, which leaves it without a current one for
  // the question that follows.
  yy_delete_buffer(yy_current_buffer);
  EXPECT_EQ(scan_token_offset(), 0);  // the stream's origin; the freed buffer is not read
  std::fclose(fp);
}

// lumencheck's hook hears a scanner failure before it is printed and the
// process ends.
TEST(ScannerFailure, TheHookHearsTheMessageFirst) {
  // The statement runs in a child process, so neither the exit nor the hook set there touches the
  // other tests. The pattern wants the hook's line first and then the bare message, with nothing
  // before, between or after.
  EXPECT_EXIT(
      {
        scan_fatal_hook = [](const char *message) { std::fprintf(stderr, "hook: %s\n", message); };
        yy_scan_bytes("", -1);
      },
      testing::ExitedWithCode(2), "^hook: bad buffer in yy_scan_bytes\\(\\)\nbad buffer in yy_scan_bytes\\(\\)\n$");
}

TEST(SourceText, PlacesCountFromOne) {
  const SourceText text("ab\n\ncd");
  struct Case {
    long long offset, line, column;
  };
  const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 2, 1}, {4, 3, 1}, {5, 3, 2}, {6, 3, 3}, {99, 3, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(text.place(c.offset).line, c.line);
    EXPECT_EQ(text.place(c.offset).column, c.column);
  }
  EXPECT_EQ(text.line_text(1), "ab");
  EXPECT_EQ(text.line_text(2), "");
  EXPECT_EQ(text.line_text(3), "cd");
  // A line number past the last gives an empty text, the same answer as a line that is empty.
  EXPECT_EQ(text.line_text(4), "");
  EXPECT_EQ(SourceText("").place(0).line, 1);
}

TEST(Spellings, EachIsTheScannersKeyword) {
  std::size_t longest = 0;
  for (const Spelling &s : spellings()) {
    SCOPED_TRACE(s.word);
    longest = std::max(longest, std::strlen(s.word));
    ScanBuffer *b = yy_scan_string(s.word);
    // The word must be one whole token: its own number first, then the end of the input. A
    // spelling that the scanner splits or reads as something else fails here.
    EXPECT_EQ(yylex(), s.token);
    EXPECT_EQ(yylex(), 0);
    yy_delete_buffer(b);
  }
  // The search for the nearest spelling stops at words too long for any.
  EXPECT_EQ(longest, longest_spelling());
}

TEST(Spellings, NearestAmongTheExpected) {
  // The candidates are token numbers, and the search answers with the spelling of one of them or
  // with an empty string. The same word can therefore be near in one list and not in the other, as
  // `mirorr` is below.
  const std::vector<int> flags = {GEN_TWOPT, SOURCE_MOVE, DETECTOR_MOVE, EXITING_MOVE, EXACT_EXIT_TIME,
                                  MATLAB_ORDER, MIRROR};
  const std::vector<int> statements = {NPHOTONS, SEED, FREQ, NGATES, GATE_WIDTH, TISSUE, SOURCE, DX};
  struct Case {
    const char *word;
    const std::vector<int> *among;
    const char *nearest;
  };
  // Capitals cost nothing, and a word with no candidate near enough gets no suggestion, rather
  // than the least bad one.
  const Case cases[] = {
      {"mirorr", &flags, "mirror"},         {"MIRROR", &flags, "mirror"},   {"gen_twopt2", &flags, "gen_twopt"},
      {"nphoton", &statements, "nphotons"}, {"gatewidht", &statements, "gatewidth"},
      {"mirorr", &statements, ""},          {"x", &statements, ""},          {"banana", &flags, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(nearest_spelling(c.word, *c.among), c.nearest);
  }
  // Two neighbouring letters swapped count as one edit, not as two replacements: `or` against
  // `ro`.
  EXPECT_EQ(edit_distance("mirorr", "mirror"), 1u);
  EXPECT_EQ(edit_distance("", "abc"), 3u);
  EXPECT_EQ(edit_distance("kitten", "sitting"), 3u);
}

// The distance by its definition, over the whole table.
static std::size_t reference_distance(const std::string &a, const std::string &b) {
  // The casts matter for bytes beyond ASCII: where char is signed they are negative, and
  // std::tolower is undefined for such values.
  const auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  // d[i][j] is the distance between the first i letters of `a` and the first j of `b`; the extra
  // row and column stand for the empty beginnings.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    for (std::size_t j = 0; j <= b.size(); ++j) {
      // With one beginning empty, all letters of the other have to be inserted or deleted; one of
      // i and j is 0, so their sum is that length.
      if (i == 0 || j == 0) {
        d[i][j] = i + j;
        continue;
      }
      // The cheapest of deleting a letter of `a`, inserting one of `b`, and replacing one by the
      // other, which is free when they match. All three cells are filled already, as the table
      // goes row by row.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // A swap of neighbours costs one edit on top of what came before both letters. For `mirorr`
      // and `mirror`, d[3][3] is 0, so d[5][5] becomes 1. The swapped pair is not edited again, so
      // `ca` to `abc` costs 3.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The bounded search answers as the definition, capped: every pair of words
// of up to five letters over three (one of them in capitals) and every limit.
TEST(Spellings, BoundedDistanceIsTheDistanceCapped) {
  std::vector<std::string> words = {""};
  // Each word is extended by each letter, shortest first, until the first word of five letters
  // comes up. That extends 121 words and gives 364 in all, the empty one included.
  for (std::size_t from = 0; words[from].size() < 5; ++from)
    for (char c : {'a', 'b', 'B'}) words.push_back(words[from] + c);
  for (const std::string &a : words)
    for (const std::string &b : words) {
      const std::size_t d = reference_distance(a, b);
      ASSERT_EQ(edit_distance(a, b), d) << a << " " << b;
      // The answer limit + 1 stands for "more than the limit": a distance of 3 gives 2 under limit
      // 1, and 3 under limit 2 or more.
      for (std::size_t limit = 0; limit <= 4; ++limit)
        ASSERT_EQ(edit_distance_within(a, b, limit), std::min(d, limit + 1)) << a << " " << b << " " << limit;
    }
  const std::string long_word(300, 'x');
  EXPECT_EQ(edit_distance_within(long_word, long_word + "yy", 2), 2u);
  // The lengths alone differ by 294, so the answer is the cap, 2 + 1.
  EXPECT_EQ(edit_distance_within(long_word, "mirror", 2), 3u);
  // Words longer than the rows kept on the stack, edited at both ends (so
  // that no shared end shortens them) and between, with capitals and bytes
  // beyond ASCII.
  std::mt19937 random(7);
  const std::string letters = "abAB_\xc3\xa9\xff";
  for (int pair = 0; pair < 200; ++pair) {
    std::string a;
    for (std::size_t k = 34 + random() % 30; k > 0; --k) a += letters[random() % letters.size()];
    std::string b = a;
    // `z` is not among the letters, so both ends of `b` differ from those of `a`.
    b.front() = b.front() == 'z' ? 'y' : 'z';
    b.back() = b.back() == 'z' ? 'y' : 'z';
    for (unsigned edits = random() % 4; edits > 0; --edits) {
      // Picks a position from 1 to size - 2, which leaves the changed ends alone. The word keeps
      // at least 31 letters after three erasures, so the range is never empty.
      const std::size_t at = 1 + random() % (b.size() - 2);
      if (random() % 2 != 0)
        b.erase(at, 1);
      else
        b.insert(at, 1, letters[random() % letters.size()]);
    }
    const std::size_t d = reference_distance(a, b);
    // Two changed ends and at most three edits make a distance of 5 at most, so the limits cover
    // both capped and exact answers.
    for (std::size_t limit = 1; limit <= 6; ++limit)
      ASSERT_EQ(edit_distance_within(a, b, limit), std::min(d, limit + 1)) << a << " " << b << " " << limit;
  }
  // A limit that means "any" is the distance itself, whatever its size.
  for (const std::size_t any : {std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max() - 2})
    EXPECT_EQ(edit_distance_within("abcdefgh", "hgfedcba", any), reference_distance("abcdefgh", "hgfedcba"));
}

// Strings are written as the JSON library writes them (UTF-8 kept, what is
// not UTF-8 replaced): every byte alone and between printable text, quotes
// and backslashes in runs, and sequences that are and are not UTF-8.
TEST(JsonText, AsTheLibraryWritesIt) {
  std::vector<std::string> texts = {"", "plain", "\"\"\\\\a\"", "\\", "a\"b\\c\"", "caf\xc3\xa9", "\xe2\x82\xac",
                                    "\xf0\x9f\x98\x80", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                    "\xc3\"", "a\tb\nc\x7f/"};
  // An int counter, since a char could not reach 256 and the loop would not end.
  for (int byte = 0; byte < 256; ++byte) {
    texts.push_back(std::string(1, static_cast<char>(byte)));
    texts.push_back("a\"" + std::string(1, static_cast<char>(byte)) + "\\z");
  }
  for (const std::string &text : texts) {
    SCOPED_TRACE(text);
    // Text already in the string shows that the function appends and leaves what was there.
    std::string written = "before";
    append_json_string(written, text);
    // No indentation, UTF-8 kept unescaped, and bytes that are not UTF-8 replaced; with its
    // default handler the library would throw on those.
    EXPECT_EQ(written, "before" + nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

TEST(Units, NumberAndUnitSplitAndConverted) {
  struct Case {
    const char *word;
    bool split;
    const char *number, *unit;
    int keyword;
    const char *hint;
  };
  // The keyword decides the conversion: `cm` becomes mm for `dx` but has no meaning for `freq`,
  // which gets the general advice. An exponent belongs to the number, so `1e-3s` splits before the
  // `s` and `1e6` does not split.
  const Case cases[] = {
      {"100MHz", true, "100", "MHz", FREQ, "`freq` is in MHz: write `100`"},
      {"2GHz", true, "2", "GHz", FREQ, "`freq` is in MHz: write `2000`"},
      {"0.1ns", true, "0.1", "ns", GATE_WIDTH, "`gate_width` is in s: write `1e-10`"},
      {"1cm", true, "1", "cm", DX, "`dx` is in mm: write `10`"},
      {"10/cm", true, "10", "/cm", MUA, "`mua` is in per mm: write `1`"},
      {"1e-3s", true, "1e-3", "s", START_TIME, "`start_time` is in s: write `0.001`"},
      {"5kg", true, "5", "kg", DX, "`dx` is in mm: write the number alone, in mm"},
      {"3cm", true, "3", "cm", FREQ, "`freq` is in MHz: write the number alone, in MHz"},
      {"7x", true, "7", "x", NPHOTONS, "write the number alone: `7`"},
      {"1M", true, "1", "M", NPHOTONS, "write the number in digits: `1000000`"},
      {"2.5k", true, "2.5", "k", NGATES, "write the number in digits: `2500`"},
      {"cm", false, "", "", DX, ""},
      {"1e6", false, "", "", DX, ""},
      {"1.5", false, "", "", DX, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    NumberWithUnit n;
    ASSERT_EQ(split_unit(c.word, n), c.split);
    if (!c.split) continue;
    EXPECT_EQ(n.number, c.number);
    EXPECT_EQ(n.unit, c.unit);
    EXPECT_EQ(unit_hint(c.keyword, n), c.hint);
  }
}

TEST(SyntaxMessages, ExpectedInWords) {
  struct Case {
    std::vector<int> expected;
    const char *words;
  };
  // `}` is named first wherever it stands in the list, and INTEGER is "an integer" only without
  // FLOAT beside it.
  const Case cases[] = {
      {{FLOAT, INTEGER}, "a number"},
      {{INTEGER}, "an integer"},
      {{'}', MUS, MUA, G, INDEX}, "`}` or a tissue property (`mus`, `mua`, `g`, `n`)"},
      {{POS, DIR, RADIUS, NA, '}'}, "`}` or a probe property (`pos`, `dir`, `rad`, `na`)"},
      {{0}, "the end of the file"},
      {{'['}, "`[`"},
      {{STRING}, "a file name"},
  };
  for (const Case &c : cases) EXPECT_EQ(expected_in_words(c.expected), c.words);
}

// The plausibility thresholds, each at its edge: the edge itself passes.
TEST(FileNotes, PlausibilityWarningsBeyondTheirThresholdsOnly) {
  struct Case {
    const char *name;
    void (*edit)(SimConfig &);
    std::vector<std::string> codes;
  };
  // A case may have to hold a second threshold still: a width of 1 us comes with a single gate, so
  // that the gates do not end later than 1 us.
  const Case cases[] = {
      {"typical", [](SimConfig &) {}, {}},
      {"gate_width_1us", [](SimConfig &c) { c.gate_width = 1e-6; c.ngates = 1; }, {}},
      {"gate_width_above_1us", [](SimConfig &c) { c.gate_width = 1.1e-6; }, {"gate-width-unit"}},
      {"gate_width_0.1ps", [](SimConfig &c) { c.gate_width = 1e-13; }, {}},
      {"gate_width_below_0.1ps", [](SimConfig &c) { c.gate_width = 9e-14; }, {"gate-width-unit"}},
      {"gates_end_at_1us", [](SimConfig &c) { c.ngates = 10000; }, {}},
      {"gates_end_after_1us", [](SimConfig &c) { c.ngates = 10001; }, {"gated-time-unit"}},
      {"late_start", [](SimConfig &c) { c.start_time = 2e-6; }, {"gated-time-unit"}},
      {"voxel_10mm", [](SimConfig &c) { c.xstep = 10.0; }, {}},
      {"voxel_above_10mm", [](SimConfig &c) { c.xstep = 10.5; }, {"voxel-size-unit"}},
      {"voxel_10um", [](SimConfig &c) { c.xstep = 0.01; }, {}},
      {"voxel_below_10um", [](SimConfig &c) { c.xstep = 0.009; }, {"voxel-size-unit"}},
      {"absorption_equal_to_scattering", [](SimConfig &c) { c.mua[1] = c.mus[1]; }, {}},
      {"absorption_above_scattering", [](SimConfig &c) { c.mua[1] = 2 * c.mus[1]; }, {"absorption-above-scattering"}},
      {"nothing_to_simulate", [](SimConfig &c) { c.ntissue = 0; c.ndet = 0; c.nphotons = 0; },
       {"no-tissue", "no-detector", "no-photons"}},
  };
  static SimConfig config;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the shared record up anew, so that the edit of one case does not reach the next.
    typical_record(config);
    config.seg_file[0] = '\0';
    c.edit(config);
    derive_config();
    const ReportOptions options;
    Collector out(options);
    note_file(config, "a.cfg", StatementPlaces(), out);
    std::vector<std::string> codes;
    for (const Diagnostic &d : out.kept()) codes.push_back(d.code);
    // Compares order and number too, so an extra warning fails a case as a missing one does.
    EXPECT_EQ(codes, c.codes);
  }
}

}  // namespace
