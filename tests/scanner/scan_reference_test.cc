// The scanner against the literal automaton: a plain longest-match loop over
// the generated tables, IN_QUOTE's own automaton included, over the whole
// text at once.  yylex matches IN_QUOTE with INITIAL's automaton and the
// line's last quote, carries its state across refills and NULs, and must
// give the same tokens however the text reaches it.
#include <gtest/gtest.h>

#include <random>

#include "lang/scan_tables.h"
#include "tests/scanner/scan_harness.h"

namespace {

using Tokens = std::vector<std::string>;

// How the match ends in the state that the value v names: a row, or a
// terminal state's end.
const ScanEnd &end_in(yy_state_t v) {
  return v < kScanEnds ? yy_end[kScanStopped - kScanEnds + v / kScanClasses] : yy_end[v - kScanEnds];
}

// Token number (or "error") and text, from the reference.
Tokens reference_scan(const std::string &text) {
  Tokens out;
  int start = SCAN_INITIAL;
  size_t pos = 0;
  while (pos < text.size()) {
    yy_state_t s = yy_entry[start];
    ScanEnd act{};
    size_t length = 0;
    for (size_t i = pos;; ++i) {
      if (end_in(s).rule != 0) {
        act = end_in(s);
        length = i - pos;
      }
      if (s >= kScanEnds || i == text.size()) break;  // a terminal state reads nothing
      int c = yy_ec[static_cast<unsigned char>(text[i])];
      yy_state_t t = yy_nxt[s + (c == 0 ? kScanDataNulClass : c)];
      if (t >= kScanStopped) break;  // the jam, which accepts nothing
      s = t;
    }
    length -= act.give_back;
    std::string matched = text.substr(pos, length);
    pos += length;
    switch (act.action) {
      case ACT_OPEN_QUOTE: start = SCAN_IN_QUOTE; break;
      case ACT_QUOTED_BODY:
        start = SCAN_END_QUOTE;
        out.push_back(std::to_string(act.token) + ":" + escaped(matched));
        break;
      case ACT_CLOSE_QUOTE: start = SCAN_INITIAL; break;
      case ACT_UNRECOGNIZED: out.push_back("error:" + escaped(matched.c_str())); break;
      case ACT_SKIP:
      case ACT_NEWLINE: break;
      default: out.push_back(std::to_string(act.token) + ":" + escaped(matched));
    }
  }
  return out;
}

Tokens scanner_tokens() {
  Tokens out;
  for (;;) {
    int token = yylex();
    for (const std::string &r : take_reports()) {
      size_t open = r.find('(');
      out.push_back("error:" + r.substr(open + 1, r.rfind(")@") - open - 1));
    }
    if (token == 0) return out;
    out.push_back(std::to_string(token) + ":" + escaped(std::string_view(yytext, yyleng)));
  }
}

// From memory, and from a stream through a buffer of the given size.
void expect_same(const std::string &text, int buffer_size) {
  Tokens expected = reference_scan(text);
  reset_scanner();
  ScanBuffer *m = yy_scan_bytes(text.data(), static_cast<int>(text.size()));
  EXPECT_EQ(scanner_tokens(), expected) << "memory: " << escaped(text);
  yy_delete_buffer(m);

  reset_scanner();
  FILE *f = file_with(text);
  ScanBuffer *b = yy_create_buffer(f, buffer_size);
  yy_switch_to_buffer(b);
  EXPECT_EQ(scanner_tokens(), expected) << "stream, buffer " << buffer_size << ": " << escaped(text);
  yy_delete_buffer(b);
  std::fclose(f);
}

// What the matcher takes from the tables unchecked: a cell is a row, a
// terminal state's end, or names its own row (stopped, end mark); an end
// says where its token ends.
TEST(Tables, CellsNameRowsOrEndsAndEndsPlaceTheirToken) {
  for (int r = 0; r < kScanSkipEnd; r += kScanClasses) {
    EXPECT_EQ(yy_nxt[r], kScanEndOfBuffer + r);
    for (int c = 1; c < kScanClasses; ++c) {
      int t = yy_nxt[r + c];
      EXPECT_TRUE((t < kScanSkipEnd && t % kScanClasses == 0) || (t >= kScanEnds && t < kScanStopped) ||
                  t == kScanStopped + r / kScanClasses)
          << r << ' ' << c;
    }
  }
  for (int e = 0; e < kScanEndCount; ++e) {
    const int consumed = e < kScanStopped - kScanEnds ? 1 : 0;
    EXPECT_EQ(yy_end[e].shift, consumed - yy_end[e].give_back) << e;
  }
}

const char *const kTricky[] = {
    "\"q\n\"a\" x \"b\" ; c\n",
    "\"q\nseed 1 ; c \"d\"\nmua\n",
    "\"q\n; only a comment \"x\"\n; comment \"x\" after\n",
    "\"q\n\"a\n\" b\n\"\"\n",
    "\"abc\"def\"ghi\n\"x",
    "\"q\nseg_file \"a\" \"b\" \"",
    "\"q\nno quote on this line\nnor this\"",
    "\"q\n\"",
    "\"q\n\"\"\"\n",
    "\"\"\" \"a\" \"",
    "x\"y\" \"z\n",
};

TEST(Reference, TrickyInputsGiveTheLiteralAutomatonsTokens) {
  for (const char *text : kTricky)
    for (int size : {1, 3, 16384}) expect_same(text, size);
  // The ones holding NULs, whole.
  expect_same(std::string("\"q\n" "a\0b\"c\0\"\n", 12), 2);
  expect_same(std::string("\"q\n\0\"\0\n;\0\"", 11), 2);
}

TEST(Reference, RandomInputsGiveTheLiteralAutomatonsTokens) {
  // Few symbols, so that quotes, lines, comments and NULs meet often.
  const std::string symbols = std::string("\"\"\"\n\n; aAe1.-_[\\\r", 17) + '\0' + "\x80";
  std::mt19937 random(20240607);
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    size_t length = random() % (round % 10 == 0 ? 200 : 40);
    for (size_t i = 0; i < length; ++i) text += symbols[random() % symbols.size()];
    expect_same(text, 1 + static_cast<int>(random() % 8));
    if (HasFailure()) break;
  }
}

}  // namespace
