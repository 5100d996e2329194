// lumencheck's reading of a file as it comes, through a window of its text:
// the window's answers against the whole text, the limit on what is read,
// the words of a diagnostic made only when it is kept, and every diagnostic
// and record the same, byte for byte, through a window a few bytes long as
// through the usual one and as from the text held whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "checker/diagnostics/collector.h"
#include "checker/diagnostics/source_text.h"
#include "checker/effective/effective_run.h"
#include "checker/forms/render.h"
#include "checker/reading/reading.h"
#include "checker/reading/scanned_text.h"
#include "core/clean_state.h"
#include "core/lumen.h"

namespace {

// Bytes in memory as a stream; closed by the ScannedText that reads it.
FILE *stream_of(std::string &text) {
  static char nothing[1];
  FILE *fp = text.empty() ? fmemopen(nothing, 1, "r") : fmemopen(text.data(), text.size(), "r");
  if (text.empty()) std::fgetc(fp);
  return fp;
}

// The place of every offset of a whole text, as editors count them.
struct Whole {
  explicit Whole(const std::string &t) : text(t) {}
  ScannedText::Place place(long long at) const {
    long long line = 1, start = 0;
    for (long long i = 0; i < at; ++i)
      if (text[static_cast<std::size_t>(i)] == '\n') ++line, start = i + 1;
    return {line, at - start + 1};
  }
  const std::string &text;
};

// Checks, as each block leaves, every offset the window still holds.
class Checking : public ScannedText::Watcher {
 public:
  Checking(const ScannedText &scanned, const std::string &text) : scanned_(scanned), whole_(text) {}
  void arrived(long long, long long) override {}
  void leaving(long long from, long long to) override {
    ++leavings;
    EXPECT_EQ(from, scanned_.start());
    for (long long at = from; at <= scanned_.size(); at += 3) {
      const ScannedText::Place got = scanned_.place(at), want = whole_.place(at);
      ASSERT_EQ(got.line, want.line) << "offset " << at;
      ASSERT_EQ(got.column, want.column) << "offset " << at;
      if (at < scanned_.size()) {
        ASSERT_EQ(scanned_.at(at), whole_.text[static_cast<std::size_t>(at)]);
      }
    }
    (void)to;
  }
  int leavings = 0;

 private:
  const ScannedText &scanned_;
  Whole whole_;
};

TEST(ScannedText, EveryHeldOffsetAtItsPlaceAsTheWindowMovesOn) {
  std::mt19937 random(7);
  std::string text;
  while (text.size() < 20000) {
    const int kind = static_cast<int>(random() % 10);
    if (kind == 0) text += '\n';
    else if (kind == 1) text += std::string(random() % 300, 'w');  // lines longer than the window
    else text += "ab \"q c\n"[random() % 8];
  }
  std::string source = text;
  ScannedText scanned(stream_of(source), ~0ULL, nullptr, 13, 7);
  Checking checking(scanned, text);
  scanned.watch(&checking);
  char buf[50];
  std::string read;
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, scanned.stream())) > 0) read.append(buf, got);
  EXPECT_EQ(read, text);
  EXPECT_GT(checking.leavings, 1000);
  // The quotes before a word, from the window or remembered as they left.
  long long last = -1;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '"' && text[i + 1] != ' ' && text[i + 1] != '\n' && text[i + 1] != '"') last = static_cast<long long>(i);
  EXPECT_EQ(scanned.opening_quote(), last);
  EXPECT_EQ(scanned.opening_quote_before(scanned.size()), last);
}

TEST(ScannedText, ALongerSourceIsRefusedPastTheLimit) {
  for (const auto &[size, limit, refused] : {std::tuple{100, 100ULL, false}, {101, 100ULL, true}, {0, 0ULL, false}}) {
    std::string text(static_cast<std::size_t>(size), 'x');
    ScannedText scanned(stream_of(text), limit);
    char buf[64];
    std::size_t total = 0, got;
    while ((got = std::fread(buf, 1, sizeof buf, scanned.stream())) > 0) total += got;
    EXPECT_EQ(scanned.over_limit(), refused) << size;
    EXPECT_EQ(std::ferror(scanned.stream()) != 0, refused) << size;
    EXPECT_EQ(total, refused ? limit : static_cast<std::size_t>(size));
  }
}

// A reader that holds everything from its start: the window grows to keep it.
struct HoldsAll : ScannedText::Holder {
  long long held_from() const override { return 0; }
};

TEST(ScannedText, WhatItsReaderHoldsStaysWhole) {
  std::string text(100000, 'y');
  HoldsAll all;
  ScannedText scanned(stream_of(text), ~0ULL, &all, 13, 7);
  char buf[1000];
  while (std::fread(buf, 1, sizeof buf, scanned.stream()) > 0) {
  }
  EXPECT_EQ(scanned.start(), 0);
  EXPECT_EQ(scanned.place(99999).column, 100000);
}

TEST(SourceText, TheNotedPlacesAndLinesAlone) {
  SourceText noted;
  noted.note_line(3, 100, 20);
  noted.note_line_bytes(3, 105, "hello");
  noted.note_line_bytes(3, 110, "world");
  noted.note_place(200, {9, 4});
  noted.note_end(300);
  EXPECT_EQ(noted.place(107).line, 3);
  EXPECT_EQ(noted.place(107).column, 8);
  EXPECT_EQ(noted.place(200).column, 4);
  EXPECT_EQ(noted.place(400).column, 0) << "nothing noted of the end";
  EXPECT_EQ(noted.line_from(3, 5).text, "helloworld") << "runs that meet are one";
  EXPECT_EQ(noted.line_length(3), 20);
  noted.keep_only({200});
  EXPECT_EQ(noted.place(107).line, 0) << "the line of a place no longer kept is forgotten";
  EXPECT_EQ(noted.place(200).line, 9);
}

TEST(Collector, TheWordsOfALeftOutDiagnosticAreNeverMade) {
  ReportOptions options;
  options.limit = 3;
  options.ignored.insert("stray-character");
  Collector c(options);
  int made = 0;
  const auto words = [&made] {
    ++made;
    return Words{"m", "h"};
  };
  for (int i = 0; i < 10; ++i) c.add_made(Code::syntax_error, i, i + 1, words);
  for (int i = 0; i < 10; ++i) c.add_made(Code::stray_character, i, i + 1, words);
  EXPECT_EQ(made, 3);
  EXPECT_EQ(c.kept().size(), 3u);
  EXPECT_EQ(c.left_out(), 7u);
  EXPECT_EQ(c.left_out_by_code().at("syntax-error"), 7u);
}

// Files long enough for the window to move on many times: words of one
// statement far apart, long lines, long comments, quotes left open, stray
// bytes, CR LF line ends, blocks never closed; some that convert, some with
// every kind of mistake, each with statements given once at its start.
std::vector<std::string> texts() {
  const std::string head = "nphotons 1000\nseed 7\nseg_file \"head.bin\"\nstart_time 0, gate_width 1e-10, ngates 5\n"
                           "nxvox 10, nyvox 10, nzvox 10\nimg_y 0 9\nsource { pos [1 2 0] dir [0 0 2] }\n";
  std::string line;  // many statements on one line
  while (line.size() < 30000) line += "dx 1 dy 1 dz 1 ";
  std::string comments;  // many comments, each apart, beyond what the scanner holds at once
  while (comments.size() < 30000) comments += "; a comment\n";
  const std::vector<std::string> valid = {
      "freq 100\n", "dx 1.5 dy 1.5 dz 1.5 ; voxel\n", "tissue { mus 10 mua 0.1 g 0.9 n 1.4 }\n",
      "detector { pos [1 2 0] rad 1 }\n", "source { pos [1 2 0] dir [0 0 2] }\r\n", "set_flag mirror 1\r\n",
      "set_flag\n" + comments + "exact_exit_time 1\n", "c0 " + comments + "0.3\n",
      "tissue {\n" + comments + "mus 1 mua 0.1 g 0.9\n" + comments + "n 1.4 }\n",
      line + "\n", ";" + std::string(6000, 'c') + "\n", std::string(2500, '\n')};
  const std::vector<std::string> mistakes = {
      "freq 100MHz\n", "img_x 5\n", "tissue { mus 10 mus 11 }\n", "source { pos (1 2 3) dir [0 0 1] }\n",
      "detecter { pos [1 2 0] }\n", "}\n", "seg_file \"head.seg\n", "@@\xc2\xb5s 3\n", "# another comment\n",
      "nphotons\n;a comment between\n5\n", "\"q\n", "source { pos [1 2 3]\nngates 3\n", "nphotons 99999999999\n",
      "nxvox " + std::string(20000, ' ') + "y\n", "nphotons " + std::string(20000, '@') + " 1.5\n",
      "freq " + std::string(20000, '@') + " 100MHz\n",
      "dy 1 " + std::string(20000, '%') + " ! zz 2\n", "nphotons " + comments + "x\n", "img_z 3\n" + comments + "x\n",
      line + "img_x 5 tissue\n", line + "nyvox = 1.5\n", line + "foo 3\n", "tissue {\n" + std::string(4000, ' ') + "mus x }\n"};
  // Each piece several times, in an order of its own in each file; the
  // files that convert first, as a quote left open carries into the next.
  std::vector<std::string> out;
  std::mt19937 random(11);
  for (int n = 0; n < 6; ++n) {
    std::vector<std::string> body = n < 3 ? valid : mistakes;
    std::string t = head;
    for (int round = 0; round < 3; ++round) {
      std::shuffle(body.begin(), body.end(), random);
      for (const std::string &piece : body) t += piece;
    }
    out.push_back(t);
  }
  return out;
}

// What a file's diagnostics show: its text form with source lines and
// colour, then its JSON lines.
std::string shown(const CheckedFile &file) {
  char *bytes = nullptr;
  std::size_t size = 0;
  FILE *out = open_memstream(&bytes, &size);
  render_text(file, TextStyle{true, true}, out);
  render_json(file, out);
  std::fclose(out);
  std::string s(bytes, size);
  std::free(bytes);
  return s;
}

// What a run of lumencheck --effective shows of the files, one after
// another, a quote left open in one still open in the next: each file's
// diagnostics, then the records.
std::string run(const std::vector<std::string> &names) {
  static SimConfig record;
  static const ReportOptions options;
  const lumen::CleanReading clean;
  EffectiveRun effective(record, true);
  std::string out;
  for (const std::string &name : names) {
    CheckedFile file(name, options);
    file.source_lines = true;
    check_file(file, record, effective.next_file());
    out += shown(file);
    effective.file_read(file);
  }
  effective.finish();
  return out + effective.output();
}

// The lines of a run but for what a syntax error says from its statement's
// text, which it has in part when the statement is not held whole: the
// statement short of its words (`img_x 5` is short: ...), and the hints.
std::string without_statement_words(const std::string &run) {
  std::string out;
  for (std::size_t from = 0; from < run.size();) {
    std::size_t end = run.find('\n', from);
    if (end == std::string::npos) end = run.size();
    std::string line(run, from, end - from);
    from = end + 1;
    if (line.find("is short") != std::string::npos || line.rfind("    hint: ", 0) == 0) continue;
    if (const std::size_t hint = line.find("\"hint\":\""); hint != std::string::npos) {
      const std::size_t close = line.find("\",\"", hint + 8);
      line.erase(hint + 8, (close == std::string::npos ? line.size() : close) - hint - 8);
    }
    out.append(line).append("\n");
  }
  return out;
}

class Window : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lumencheck-window-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    int i = 0;
    for (const std::string &t : texts()) {
      names_.push_back(folder_ + "/f" + std::to_string(i++) + ".cfg");
      FILE *fp = std::fopen(names_.back().c_str(), "wb");
      std::fwrite(t.data(), 1, t.size(), fp);
      std::fclose(fp);
    }
  }
  void TearDown() override {
    set_text_window(ScannedText::kWindow, ScannedText::kMostRead, kStatementHeld);
    for (const std::string &n : names_) std::remove(n.c_str());
    rmdir(folder_.c_str());
  }
  std::string folder_;
  std::vector<std::string> names_;
};

TEST_F(Window, EveryDiagnosticAndRecordTheSameThroughAWindowOfAFewBytes) {
  const std::string usual = run(names_);
  // The statement being read held whole, as it is up to 1 MiB; or not,
  // so that its first words are noted as they leave.
  for (const long long statement : {kStatementHeld, 0LL})
    for (const auto &[window, read] : {std::pair<std::size_t, std::size_t>{13, 7}, {200, 64}, {4096, 1000}}) {
      SCOPED_TRACE(std::to_string(window) + " " + std::to_string(statement));
      set_text_window(window, read, statement);
      const std::string through = run(names_);
      if (statement > 0) {
        EXPECT_EQ(through, usual);
        continue;
      }
      // What the statements say of their own text alone may differ.
      EXPECT_EQ(without_statement_words(through), without_statement_words(usual));
    }
  EXPECT_NE(usual.find("\"record\""), std::string::npos);
  EXPECT_NE(usual.find("[syntax-error]"), std::string::npos);
  EXPECT_NE(usual.find("[unclosed-block]"), std::string::npos);
}

TEST_F(Window, AFileSaysWhatTheTextHeldWholeSays) {
  // The reading core holds the text: its places are counted in all of it.
  set_text_window(13, 7);
  for (const std::string &name : names_) {
    SCOPED_TRACE(name);
    std::string text;
    FILE *fp = std::fopen(name.c_str(), "rb");
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) text.append(buf, got);
    std::fclose(fp);
    lumen::CheckOptions options;
    options.json_form = true;
    const lumen::CheckResult whole = lumen::check(text, name, options);
    static SimConfig record;
    static const ReportOptions report;
    CheckedFile file(name, report);
    {
      const lumen::CleanReading clean;
      check_file(file, record);
    }
    char *bytes = nullptr;
    std::size_t size = 0;
    FILE *out = open_memstream(&bytes, &size);
    render_json(file, out);
    std::fclose(out);
    EXPECT_EQ(std::string(bytes, size), whole.json);
    std::free(bytes);
  }
}

}  // namespace
