// Documents: positions in each of the protocol's encodings, the line ends
// it counts, edits, and positions out of the text.
#include <gtest/gtest.h>

#include "lsp/document.h"

namespace {

using lsp::Encoding;
using lsp::Position;

// "é" is two bytes and one UTF-16 unit; "𝜇" four bytes and two units.
const std::string kText = "; é 𝜇\nmus 1\r\nmua 2\rg 3";

TEST(Document, PositionsInEachEncoding) {
  const lsp::Document d("u", kText, 1);
  const std::size_t after_mu = kText.find("\n");
  struct {
    Encoding e;
    long long character;
  } rows[] = {{Encoding::utf8, 9}, {Encoding::utf16, 6}, {Encoding::utf32, 5}};
  for (const auto &r : rows) {
    SCOPED_TRACE(lsp::encoding_name(r.e));
    EXPECT_EQ(d.position(after_mu, r.e).character, r.character);
    EXPECT_EQ(d.offset({0, r.character}, r.e), after_mu);
  }
  // Inside a character: its start.
  EXPECT_EQ(d.offset({0, 5}, Encoding::utf16), kText.find("𝜇"));
}

TEST(Document, LinesEndAtLfCrLfAndCr) {
  const lsp::Document d("u", kText, 1);
  EXPECT_EQ(d.line_count(), 4u);
  EXPECT_EQ(d.offset({1, 0}, Encoding::utf16), kText.find("mus"));
  EXPECT_EQ(d.offset({2, 0}, Encoding::utf16), kText.find("mua"));
  EXPECT_EQ(d.offset({3, 1}, Encoding::utf16), kText.find("g 3") + 1);
  // Between CR and LF is the line's end.
  EXPECT_EQ(d.position(kText.find("\r\n") + 1, Encoding::utf16).line, 1);
  EXPECT_EQ(d.position(kText.find("\r\n") + 1, Encoding::utf16).character, 5);
}

TEST(Document, PositionsOutOfTheTextAreClamped) {
  const lsp::Document d("u", kText, 1);
  EXPECT_EQ(d.offset({1, 1000}, Encoding::utf16), kText.find("\r\n"));
  EXPECT_EQ(d.offset({99, 0}, Encoding::utf16), kText.size());
  EXPECT_EQ(d.offset({-5, -5}, Encoding::utf16), 0u);
  EXPECT_EQ(d.offset({LLONG_MAX, LLONG_MAX}, Encoding::utf8), kText.size());
  EXPECT_EQ(d.position(kText.size() + 10, Encoding::utf16).line, 3);
}

TEST(Document, IncrementalEdits) {
  lsp::Document d("u", "mus 1\nmua 2\n", 1);
  d.replace({0, 4}, {0, 5}, "10", Encoding::utf16);
  d.replace({2, 0}, {2, 0}, "g 0.9\n", Encoding::utf16);
  // Backwards ranges are put in order.
  d.replace({1, 5}, {1, 4}, "3", Encoding::utf16);
  EXPECT_EQ(d.text(), "mus 10\nmua 3\ng 0.9\n");
  EXPECT_EQ(d.line_count(), 4u);
  d.replace({0, 0}, {9, 9}, "", Encoding::utf16);
  EXPECT_EQ(d.text(), "");
  EXPECT_EQ(d.line_count(), 1u);
}

TEST(Document, BytesThatAreNotUtf8CountAsOneCharacterEach) {
  const std::string text = "a\xff\xc3(b";
  EXPECT_EQ(lsp::characters(text, Encoding::utf16), 5u);
  EXPECT_EQ(lsp::bytes_for(text, 3, Encoding::utf16), 3u);
}

}  // namespace
