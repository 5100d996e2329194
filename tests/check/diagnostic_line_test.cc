// The fuzzer's reader of one JSON diagnostic line (fuzz/diagnostic_line.h):
// it takes the lines lumencheck writes and refuses each way a line can
// leave the schema's shape or JSON's.
#include "fuzz/diagnostic_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds two checks to lines known to be sound and to lines broken on purpose:
// diagnostic_line_error for a single line, diagnostic_lines_error for a whole file's text. Four
// constants serve as models, and sound_with makes a variant of one by exchanging a fragment. Both
// checks answer with an empty string for sound input and otherwise with a text that starts with
// the fault. The fragments must match the models letter for letter, so a change to a model can
// call for changes in the tables.
const std::string kSound =
    R"({"file":"a.cfg","line":3,"column":5,"end_column":9,"severity":"error","code":"unknown-word",)"
    R"("message":"no such word","hint":"write \"photons\""})";
// With the edit its hint proposes.
const std::string kFixes =
    R"({"file":"a.cfg","line":3,"column":5,"end_column":9,"severity":"error","code":"unknown-word",)"
    R"("message":"no such word","hint":"write `1`","fixes":[{"line":3,"column":5,"end_line":3,"end_column":9,)"
    R"("text":"1"}]})";
// With second places (one in an earlier file) and found on a file with errors.
const std::string kRelated =
    R"({"file":"a.cfg","line":3,"column":5,"end_column":9,"severity":"error","code":"unknown-word",)"
    R"("message":"no such word","hint":"","related":[{"file":"a.cfg","line":2,"column":1,"end_column":2,)"
    R"("message":"the block"},{"file":"b.cfg","line":9,"column":10,"end_column":11,"message":"the quote"}],)"
    R"("rests_on_errors":true})";
// The three place values are null together, which is allowed; only a mixture is refused. The
// counts in left_out, 4 and 1, add up to the 5 of the message.
const std::string kLeftOut =
    R"({"file":"a.cfg","line":null,"column":null,"end_column":null,"severity":"note",)"
    R"("code":"diagnostics-left-out","message":"5 more","hint":"","left_out":{"unknown-word":4,"no-source":1}})";

// kSound with its first `from` replaced by `to`.
std::string sound_with(const std::string &from, const std::string &to, const std::string &line = kSound) {
  // Works on a copy, as the models are shared by all tests.
  std::string result = line;
  // Only the first match is exchanged, which matters in kRelated, where `"line":` and `"message":`
  // occur several times.
  const std::size_t at = result.find(from);
  // Reports a fragment the model does not contain. Without this the cause would be hard to see, as
  // replace then throws std::out_of_range for the position npos.
  EXPECT_NE(at, std::string::npos) << from;
  return result.replace(at, from.size(), to);
}

TEST(DiagnosticLineError, TakesTheLinesLumencheckWrites) {
  EXPECT_EQ(diagnostic_line_error(kSound, "a.cfg"), "");
  EXPECT_EQ(diagnostic_line_error(kLeftOut, "a.cfg"), "");
  // One related place lies in b.cfg although the name passed is a.cfg: the name is compared with
  // the line's own file, not with that of its second places.
  EXPECT_EQ(diagnostic_line_error(kRelated, "a.cfg"), "");
  EXPECT_EQ(diagnostic_line_error(kFixes, "a.cfg"), "");
  // Blanks between the tokens, escapes and UTF-8 in the texts, a large place.
  EXPECT_EQ(diagnostic_line_error(" " + sound_with(R"("no such word")", "\t\"caf\\u00e9 \xC3\xA9 \\ud83d\\ude00 \\n\" ") + " ",
                         "a.cfg"),
            "");
  // This is the largest signed 64-bit number; the next test has the number one above it refused.
  EXPECT_EQ(diagnostic_line_error(sound_with(R"("line":3)", R"("line":9223372036854775807)"), "a.cfg"), "");
}

// The variants come from lines the test above accepts, so the fault named is due to the change
// made. Some pairs mark an edge: a related place from column 1 to end_column 1 is refused, while
// the model's 1 to 2 is accepted, so the end must lie beyond the start. A number has to be written
// as an integer, too: 3.0 and 3e0 are out of range although their value is 3.
TEST(DiagnosticLineError, RefusesEveryLineOutOfShape) {
  const struct {
    // `fault` is the beginning of the expected answer, not all of it. Where a line has two faults,
    // it is the one met first: `"related":{"x":1},"r":[` also brings an unknown key `r`, but the
    // object in place of the array is named.
    std::string line, fault;
  } cases[] = {
      {"", "no JSON"},
      {kSound.substr(0, kSound.size() - 1), "no JSON"},
      {kSound + " x", "no JSON"},
      {kSound + "{}", "no JSON"},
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
      {sound_with(R"("rests_on_errors":true)", R"("rests_on_errors":false)", kRelated), "rests_on_errors false"},
      {sound_with(R"("rests_on_errors":true)", R"("rests_on_errors":1)", kRelated), "rests_on_errors not true"},
      {sound_with(R"(,"message":"the block")", "", kRelated), "a place of related without all its keys"},
      {sound_with(R"("end_column":2)", R"("end_column":1)", kRelated), "a related place out of range"},
      {sound_with(R"("line":2)", R"("line":"2")", kRelated), "a related place out of range"},
      {sound_with(R"("the block")", R"("")", kRelated), "an empty message of a related place"},
      {sound_with(R"("line":2)", R"("row":2)", kRelated), "a key beside a related place's"},
      {sound_with(R"("related":[)", R"("related":{"x":1},"r":[)", kRelated), "related not an array of places"},
      {sound_with(R"("text":"1")", R"("text":"1"},"x")", kFixes), "fixes not an array of edits"},
      {sound_with(R"("related":[)", R"("related":["x",)", kRelated), "related not an array of places"},
  };
  // Runs all cases even when one fails, as EXPECT does not leave the test.
  for (const auto &c : cases) {
    const std::string error = diagnostic_line_error(c.line, "a.cfg");
    // rfind with position 0 asks whether the answer starts with the fault. An empty answer,
    // meaning the line was accepted, does not start with it and fails the case.
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << c.line << "\n  gave: " << error;
  }
}

// A file's lines read in one run of the parser: each line alone is held to
// the shape, and a fault in any line, or between lines, is found.
TEST(DiagnosticLinesError, HoldsEveryLineOfAFileToTheShape) {
  // Two lines of different kinds, each with its newline: one with a place and no left_out, one the
  // other way round.
  const std::string two = kSound + "\n" + kLeftOut + "\n";
  // A file without diagnostics has no lines, and that is no fault, although an empty text given as
  // a single line is "no JSON".
  EXPECT_EQ(diagnostic_lines_error("", "a.cfg"), "");
  EXPECT_EQ(diagnostic_lines_error(two, "a.cfg"), "");
  // Repeated lines are accepted: keys and codes count as given twice only within one line.
  EXPECT_EQ(diagnostic_lines_error(two + two, "a.cfg"), "");
  const struct {
    // The faults here lie mostly between the lines: a last newline left off, a blank line, two
    // objects on one line, a comma between objects. Each line has to be exactly one object, so an
    // array around a sound one is refused as well.
    std::string lines, fault;
  } cases[] = {
      {kSound, "a JSON line without its newline"},
      {two + kSound, "a JSON line without its newline"},
      {kSound + "\n\n" + kLeftOut + "\n", "no JSON"},
      {kSound + "\n \n", "no JSON"},
      {kSound + "\n" + kSound + kSound + "\n", "no JSON"},
      {kSound + "," + kSound + "\n", "no JSON"},
      {kSound + "\n[" + kSound + "]\n", "no object"},
      {kSound + "\n\xEF\xBB\xBF" + kSound + "\n", "a byte order mark"},
      // What the line before had does not count for the next.
      {kSound + "\n" + sound_with(R"(,"hint":"write \"photons\"")", "") + "\n", "a key missing"},
      {kLeftOut + "\n" + sound_with(R"(,"left_out":{"unknown-word":4,"no-source":1})", "", kLeftOut) + "\n",
       "left_out without the code diagnostics-left-out"},
      {two + sound_with(R"("a.cfg")", R"("b.cfg")") + "\n", "another file's name"},
  };
  for (const auto &c : cases) {
    // The whole text gets one answer, so in these cases sound lines before the broken one must not
    // hide its fault.
    const std::string error = diagnostic_lines_error(c.lines, "a.cfg");
    // Again only the beginning is compared, which leaves the answer free to say more after the
    // fault.
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << c.lines << "\n  gave: " << error;
  }
}

}  // namespace
