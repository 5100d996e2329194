// The fuzzer's reader of one JSON diagnostic line (fuzz/diagnostic_line.h):
// it takes the lines lumencheck writes and refuses each way a line can
// leave the schema's shape or JSON's; what it takes for JSON, and the text
// it reads a string as, are nlohmann's parser's.
#include "fuzz/diagnostic_line.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

const std::string kSound =
    R"({"file":"a.cfg","line":3,"column":5,"end_column":9,"severity":"error","code":"unknown-word",)"
    R"("message":"no such word","hint":"write \"photons\""})";
const std::string kLeftOut =
    R"({"file":"a.cfg","line":null,"column":null,"end_column":null,"severity":"note",)"
    R"("code":"diagnostics-left-out","message":"5 more","hint":"","left_out":{"unknown-word":4,"no-source":1}})";

// kSound with its first `from` replaced by `to`.
std::string sound_with(const std::string &from, const std::string &to, const std::string &line = kSound) {
  std::string result = line;
  const std::size_t at = result.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return result.replace(at, from.size(), to);
}

TEST(DiagnosticLineError, TakesTheLinesLumencheckWrites) {
  EXPECT_EQ(diagnostic_line_error(kSound, "a.cfg"), "");
  EXPECT_EQ(diagnostic_line_error(kLeftOut, "a.cfg"), "");
  // Blanks between the tokens, escapes and UTF-8 in the texts, a large place.
  EXPECT_EQ(diagnostic_line_error(" " + sound_with(R"("no such word")", "\t\"caf\\u00e9 \xC3\xA9 \\ud83d\\ude00 \\n\" ") + " ",
                         "a.cfg"),
            "");
  EXPECT_EQ(diagnostic_line_error(sound_with(R"("line":3)", R"("line":9223372036854775807)"), "a.cfg"), "");
}

TEST(DiagnosticLineError, RefusesEveryLineOutOfShape) {
  const struct {
    std::string line, fault;
  } cases[] = {
      {"", "no JSON"},
      {kSound.substr(0, kSound.size() - 1), "no JSON"},
      {kSound + " x", "no JSON"},
      {kSound + "{}", "no JSON"},
      // nlohmann's parser ends its text at a zero byte; a line ends at its newline.
      {kSound + std::string(1, '\0') + "x", "no JSON"},
      {"\xEF\xBB\xBF" + kSound, "a byte order mark"},
      {"/* */" + kSound, "no JSON"},
      {R"(["a.cfg"])", "no object"},
      {R"("a.cfg")", "no object"},
      {sound_with(R"("hint")", R"("file":"a.cfg","hint")"), "a key twice"},
      {sound_with(R"("hint")", R"("help":"","hint")"), "a key beside the schema's"},
      {sound_with(R"(,"hint":"write \"photons\"")", ""), "a key missing"},
      {sound_with(R"("line":3)", R"("line":null)"), "a place partly null"},
      {sound_with(R"("column":5)", R"("column":"5")"), "a place that is neither a number nor null"},
      {sound_with(R"("column":5)", R"("column":true)"), "a place that is neither a number nor null"},
      {sound_with(R"("line":3)", R"("line":3.0)"), "a place out of the schema's range"},
      {sound_with(R"("line":3)", R"("line":3e0)"), "a place out of the schema's range"},
      {sound_with(R"("line":3)", R"("line":0)"), "a place out of the schema's range"},
      {sound_with(R"("line":3)", R"("line":-3)"), "a place out of the schema's range"},
      {sound_with(R"("line":3)", R"("line":9223372036854775808)"), "a place out of the schema's range"},
      {sound_with(R"("end_column":9)", R"("end_column":1)"), "a place out of the schema's range"},
      {sound_with(R"("line":3)", R"("line":3.)"), "no JSON"},
      {sound_with("no such word", "\x01"), "no JSON"},
      {sound_with("no such word", "\xFF"), "no JSON"},
      {sound_with("no such word", "\xC0\xAF"), "no JSON"},
      {sound_with("no such word", "\xED\xA0\x80"), "no JSON"},
      {sound_with("no such word", "\xE2\x82"), "no JSON"},
      {sound_with("no such word", R"(\ud800)"), "no JSON"},
      {sound_with("no such word", R"(\x41)"), "no JSON"},
      {sound_with(R"("no such word")", R"("")"), "an empty message"},
      {sound_with(R"("hint":"write \"photons\"")", R"("hint":null)"), "a value that is no string"},
      {sound_with(R"("a.cfg")", R"("b.cfg")"), "another file's name"},
      {sound_with("unknown-word", "unknown_word"), "an unknown code"},
      {sound_with(R"("error")", R"("fatal")"), "an unknown severity"},
      {sound_with(R"("error")", R"("warning")"), "a severity not the code's"},
      {sound_with(R"(,"left_out":{"unknown-word":4,"no-source":1})", "", kLeftOut),
       "left_out without the code diagnostics-left-out"},
      {sound_with(R"("hint")", R"("left_out":{"no-source":1},"hint")"),
       "left_out without the code diagnostics-left-out"},
      {sound_with(R"({"unknown-word":4,"no-source":1})", "[]", kLeftOut), "left_out not an object"},
      {sound_with(R"("no-source":1)", R"("unknown-word":1)", kLeftOut), "a code twice in left_out"},
      {sound_with(R"("no-source":1)", R"("no-sources":1)", kLeftOut), "an unknown code in left_out"},
      {sound_with(R"("no-source":1)", R"("no-source":0)", kLeftOut), "a count in left_out that is no positive"},
      {sound_with(R"("no-source":1)", R"("no-source":1.5)", kLeftOut), "a count in left_out that is no positive"},
      {sound_with(R"("no-source":1)", R"("no-source":{})", kLeftOut), "a count in left_out that is no positive"},
  };
  for (const auto &c : cases) {
    const std::string error = diagnostic_line_error(c.line, "a.cfg");
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << c.line << "\n  gave: " << error;
  }
}

// The texts of strings where a reader of JSON can go wrong: every byte
// alone, every byte after a backslash, the \u escapes and their surrogate
// pairs, and each byte that can start a UTF-8 sequence followed by the
// bytes at the edges of the ranges well-formed UTF-8 allows.
std::vector<std::string> string_texts() {
  std::vector<std::string> texts;
  for (int b = 0; b < 256; ++b) {
    // A quote alone ends the message: an empty one, which the shape refuses
    // before the grammar sees the rest.
    if (b != '"') texts.push_back(std::string(1, static_cast<char>(b)));
    texts.push_back("\\" + std::string(1, static_cast<char>(b)) + "x");
  }
  for (const char *escape : {"\\u0000", "\\u001f", "\\u0041", "\\u00e9", "\\u07FF", "\\u0800", "\\uffff",
                             "\\uD7FF", "\\uE000", "\\ud83d\\ude00", "\\uDBFF\\uDFFF", "\\ud800",
                             "\\udc00", "\\ud800\\u0041", "\\ud800\\ud800", "\\ud800x", "\\ud800\\", "\\u12",
                             "\\u12G4", "\\u-123", "\\", "\\\\", "\\\"", "\\/", "\\b\\f\\n\\r\\t"})
    texts.push_back(escape);
  const unsigned char seconds[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  const char *tails[] = {"", "\x80", "\x80\x80", "\xBF\xBF", "\x7F", "\x80\x7F", "\xC0\x80"};
  for (int lead = 0x80; lead < 0x100; ++lead)
    for (const unsigned char second : seconds)
      for (const char *tail : tails)
        texts.push_back(std::string{static_cast<char>(lead), static_cast<char>(second)} + tail);
  return texts;
}

TEST(DiagnosticLineError, ReadsStringsAsNlohmannsParserDoes) {
  for (const std::string &text : string_texts()) {
    // In the message: JSON or not, as the parser says.
    const std::string line = sound_with("no such word", text);
    const bool json = nlohmann::json::accept(line);
    const std::string error = diagnostic_line_error(line, "a.cfg");
    EXPECT_EQ(error.rfind("no JSON", 0) != 0, json) << line << "\n  gave: " << error;
    if (!json) continue;
    // As the file name: the same text as the parser reads.
    const std::string named = sound_with(R"("a.cfg")", '"' + text + '"');
    const std::string name = nlohmann::json::parse(named)["file"].get<std::string>();
    EXPECT_EQ(diagnostic_line_error(named, name), "") << named;
    EXPECT_EQ(diagnostic_line_error(named, name + "x"), "another file's name") << named;
  }
}

// Numbers and the text around the object, where the grammar alone decides:
// each number either sound for a place or no JSON at all.
TEST(DiagnosticLineError, ReadsNumbersAndBlanksAsNlohmannsParserDoes) {
  using namespace std::string_literals;
  for (const std::string &place : {"3"s, "31"s, "3 "s, " 3"s, "\t3\r\n"s, "-"s, "-x"s, "+3"s, ".5"s, "3."s, "3.x"s, "3e"s,
                                   "3e+"s, "3E-"s, "\f3"s, "\v3"s, "3\0"s, "nul"s, "-\xA0"s}) {
    const std::string line = sound_with(R"("line":3)", R"("line":)" + place);
    const std::string error = diagnostic_line_error(line, "a.cfg");
    EXPECT_EQ(error.rfind("no JSON", 0) != 0, nlohmann::json::accept(line)) << line << "\n  gave: " << error;
  }
  for (const std::string &around : {" "s, "\t"s, "\r\n"s, "\n"s, "\f"s, "\v"s, ","s, "//"s, "\xA0"s}) {
    for (const std::string &line : {around + kSound, kSound + around}) {
      const std::string error = diagnostic_line_error(line, "a.cfg");
      EXPECT_EQ(error.empty(), nlohmann::json::accept(line)) << line << "\n  gave: " << error;
    }
  }
}

}  // namespace
