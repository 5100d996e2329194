// The reading core against the programs: for every configuration file of
// the tests and the examples, the core's answers equal what lumenprep,
// lumenview and lumencheck print for that file alone, and a text read again
// after others gives the same answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/lumen.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary, so CR LF and null bytes reach the caller as they stand in the file. A file that
// can't be opened reads as an empty string, just like an empty one.
std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a finished program leaves behind; `run` fills all three fields.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs `program` with `args` in `dir`, its standard streams kept (in the
// temporary folder: other tests copy the folders of the cases meanwhile).
Outcome run(const char *program, const fs::path &dir, const std::vector<std::string> &args) {
  // The names hold the id of the test process and nothing of the call, so two calls of `run` in
  // one process must not overlap: the second would truncate the first one's output.
  const std::string own = std::to_string(getpid());
  const fs::path out = fs::temp_directory_path() / ("core-test-" + own + ".stdout");
  const fs::path err = fs::temp_directory_path() / ("core-test-" + own + ".stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves by `_exit`, which neither flushes the stdio buffers it inherited from the
    // test nor runs the test's exit handlers. Status 127 stands for a program that could not be
    // started.
    if (chdir(dir.c_str()) != 0 || o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
    // `execv` takes pointers to non-const characters but does not write through them, hence the
    // casts. The pointers borrow from `args`, which must stay unchanged until the call.
    std::vector<char *> argv = {const_cast<char *>(program)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Called after the `chdir` and without a search of PATH, so a relative `program` would be
    // looked up from `dir`. It returns only on failure.
    execv(program, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal becomes 128 plus its number, as shells report it: signal 11 gives 139. The
  // files are read only after `waitpid`, when the program has finished writing them.
  Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_file(out), read_file(err)};
  fs::remove(out);
  fs::remove(err);
  return r;
}

// Every configuration file the tests and the examples hold.
std::vector<fs::path> configuration_files() {
  std::vector<fs::path> files;
  for (const char *root : {CASES_DIR, CHECK_FILES_DIR, EXAMPLES_DIR})
    for (const auto &entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file() && entry.path().extension() == ".cfg") files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes the sequence of texts the same on each
  // run over the same files.
  std::sort(files.begin(), files.end());
  return files;
}

// What the core answers for one text, all of it.
struct Answers {
  lumen::ConvertResult converted;
  lumen::PictureResult drawn;
  lumen::CheckResult checked;
  lumen::EffectiveResult effective;
};

// Asks for both printed forms of the check, since they stay empty otherwise. The braces evaluate
// from left to right, so the four calls come in the same order for each text.
Answers ask(const std::string &text, const std::string &name) {
  lumen::CheckOptions forms;
  forms.text_form = forms.json_form = true;
  return {lumen::convert(text), lumen::picture(text), lumen::check(text, name, forms), lumen::effective(text, name)};
}

// Uses EXPECT throughout, so one difference does not hide the others; the trace adds the name of
// the file.
void expect_same(const Answers &a, const Answers &b, const std::string &name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(a.converted.status, b.converted.status);
  EXPECT_EQ(a.converted.input_file, b.converted.input_file);
  EXPECT_EQ(a.converted.out, b.converted.out);
  EXPECT_EQ(a.converted.err, b.converted.err);
  EXPECT_EQ(a.drawn.svg, b.drawn.svg);
  EXPECT_EQ(a.drawn.messages, b.drawn.messages);
  EXPECT_EQ(a.checked.text, b.checked.text);
  EXPECT_EQ(a.checked.json, b.checked.json);
  EXPECT_EQ(a.effective.json, b.effective.json);
}

TEST(ReadingCore, AnswersAsTheProgramsPrintThem) {
  const std::vector<fs::path> files = configuration_files();
  // With wrong folders the loop would have little or nothing to compare and the test would still
  // pass.
  ASSERT_GT(files.size(), 50u);
  for (const fs::path &path : files) {
    SCOPED_TRACE(path.string());
    const fs::path dir = path.parent_path();
    const std::string name = path.filename().string();
    const std::string text = read_file(path);
    const Answers core = ask(text, name);

    // One path serves every configuration, so it is cleared before the run and after it: a file
    // left there could pass for the output of this one.
    const fs::path written = fs::temp_directory_path() / ("core-test-" + std::to_string(getpid()) + ".inp");
    fs::remove(written);
    const Outcome prep = run(LUMENPREP, dir, {"-o", written.string(), name});
    EXPECT_EQ(core.converted.status, prep.status);
    EXPECT_EQ(core.converted.out, prep.out);
    EXPECT_EQ(core.converted.err, prep.err);
    // When lumenprep fails, whatever it wrote is not looked at, and the core must give no input
    // file.
    EXPECT_EQ(core.converted.input_file, prep.status == 0 ? read_file(written) : "");
    fs::remove(written);

    const Outcome view = run(LUMENVIEW, dir, {name});
    EXPECT_EQ(core.drawn.status, view.status);
    EXPECT_EQ(core.drawn.svg, view.out);
    EXPECT_EQ(core.drawn.messages, view.err);

    // Each program runs in the file's own folder with the bare file name, the same name `ask` was
    // given, so that names in the messages agree.
    const Outcome text_form = run(LUMENCHECK, dir, {name});
    EXPECT_EQ(core.checked.status, text_form.status);
    EXPECT_EQ(core.checked.text, text_form.out);
    EXPECT_EQ(core.checked.json, run(LUMENCHECK, dir, {"--format=json", name}).out);
    const Outcome effective = run(LUMENCHECK, dir, {"--effective", name});
    EXPECT_EQ(core.effective.json, effective.out);
    EXPECT_EQ(core.effective.diagnostics.text, "");  // the forms only when asked
    EXPECT_EQ(core.effective.converts, !effective.out.empty());
  }
}

TEST(ReadingCore, SameTextSameAnswersWhateverWasReadBetween) {
  const std::vector<fs::path> files = configuration_files();
  // `first[i]` belongs to `files[i]`. With three files the texts are read in the order 0 1 2 2 1
  // 0, so text 1 follows text 0 the first time and text 2 the second.
  std::vector<Answers> first;
  for (const fs::path &path : files) first.push_back(ask(read_file(path), path.filename().string()));
  // Backwards, so that each text follows others than the first time; a
  // quote left open by one text must not reach the next.
  for (std::size_t i = files.size(); i-- > 0;)
    expect_same(first[i], ask(read_file(files[i]), files[i].filename().string()), files[i].string());
}

TEST(ReadingCore, DiagnosticsAsValues) {
  // A CR LF file: the places count lines and columns as lumencheck does,
  // the offsets count the bytes given.
  const std::string text = "nphotons 10\r\nseed 1.5\r\n";
  const lumen::CheckResult r = lumen::check(text, "a.cfg");
  ASSERT_FALSE(r.diagnostics.empty());
  const lumen::Diagnostic &d = r.diagnostics[0];
  EXPECT_EQ(d.file, "a.cfg");
  EXPECT_EQ(d.code, "float-for-integer");
  EXPECT_EQ(d.severity, lumen::Severity::error);
  EXPECT_EQ(d.begin.line, 2);
  EXPECT_EQ(d.begin.column, 6);
  EXPECT_EQ(text.substr(static_cast<std::size_t>(d.begin.offset), 3), "1.5");
  EXPECT_EQ(d.end.offset - d.begin.offset, 3);
  EXPECT_EQ(d.end_column, 9);
  EXPECT_TRUE(r.has_error);
  EXPECT_EQ(r.status, lumen::kStatusFailed);
  EXPECT_FALSE(r.converts);
  // No printed form was asked for, so the text stays empty although there are diagnostics.
  EXPECT_TRUE(r.text.empty());

  // A second place, at the offsets given: the `}` of the tissue block whose
  // `mua` validation refuses.
  const std::string tissue = "tissue { mus 1 mua -2 g 0 n 1 }\r\n";
  const lumen::CheckResult t = lumen::check(tissue, "t.cfg");
  const auto nonphysical = std::find_if(t.diagnostics.begin(), t.diagnostics.end(),
                                        [](const lumen::Diagnostic &x) { return x.code == "tissue-nonphysical"; });
  ASSERT_NE(nonphysical, t.diagnostics.end());
  EXPECT_EQ(tissue.substr(static_cast<std::size_t>(nonphysical->begin.offset), 3), "mua");
  ASSERT_EQ(nonphysical->related.size(), 1u);
  // `mua` stands at offset 15 and the closing brace at 30.
  EXPECT_EQ(tissue[static_cast<std::size_t>(nonphysical->related[0].begin.offset)], '}');

  // Only the two counts are compared, so other diagnostics of the same text do not matter; the
  // strict `<` also shows that the stray character is reported when not ignored.
  lumen::CheckOptions quiet;
  quiet.ignored = {"stray-character"};
  EXPECT_TRUE(lumen::check("nphotons 10 @\n", "b.cfg", quiet).diagnostics.size() <
              lumen::check("nphotons 10 @\n", "b.cfg").diagnostics.size());
}

TEST(ReadingCore, ConversionNamesTheReportItEndsWith) {
  struct Case {
    const char *text;
    const char *report;
  };
  const std::string valid = read_file(fs::path(EXAMPLES_DIR) / "typical.cfg");
  const Case cases[] = {
      // A stray character reads on; validation then ends the run.
      {"@\nsource { pos [1 1 1] dir [0 0 1] }\n", "Input error: Non-causal time steps not allowed\n"},
      {"nphotons 1e6\n", "parse error\nError on line 0 near text \"1e6\"\n"},
      {"tissue { mus 1 }\n", "Incompletely initialized tissue type\n\nError on line 0 near text \"}\"\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const lumen::ConvertResult r = lumen::convert(c.text);
    EXPECT_EQ(r.status, lumen::kStatusFailed);
    EXPECT_EQ(r.error(), c.report);
  }
  EXPECT_EQ(lumen::convert(valid).error(), "");
}

TEST(ReadingCore, StrangeBytesGiveAnAnswer) {
  // The null byte is built by count because a literal "\0" would convert to an empty string. The
  // last text is a single word of 3 MiB.
  const std::string strange[] = {std::string(), std::string(1, '\0'), std::string("\"open", 5),
                                 std::string(100000, '}'), std::string(3 << 20, 'x')};
  for (const std::string &text : strange) {
    EXPECT_EQ(lumen::convert(text).status, lumen::kStatusFailed);
    EXPECT_EQ(lumen::picture(text).status, lumen::kStatusFailed);
    EXPECT_TRUE(lumen::check(text).has_error);
  }
}

TEST(ReadingCore, ThreadsTakeTurns) {
  const std::string text = read_file(fs::path(EXAMPLES_DIR) / "typical.cfg");
  const std::string expected = lumen::convert(text).input_file;
  // If the conversion failed here, the threads would compare empty with empty and prove nothing.
  ASSERT_FALSE(expected.empty());
  std::vector<std::thread> threads;
  // Each thread adds to its own element only, so the counts need no lock. `std::vector<bool>`
  // would not do, as its elements can share a byte.
  std::vector<int> same(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        same[static_cast<std::size_t>(t)] += lumen::convert(text).input_file == expected;
        lumen::check(text);
      }
    });
  // The threads hold references to locals of this test, so they must be joined before it ends, and
  // before the counts are read.
  for (std::thread &t : threads) t.join();
  for (int n : same) EXPECT_EQ(n, 50);
}

}  // namespace

TEST(ReadingCore, KeywordsAsTheLanguageDescribesThem) {
  // Changes with the language: adding or removing a keyword means changing this number.
  EXPECT_EQ(lumen::keywords().size(), 36u);
  // `word` is what is looked up and `name` what the keyword found calls itself. The two differ by
  // case (`MUA`), by synonym (`src` for `source`) or by both (`Img_X` for `image_x`).
  const struct {
    const char *word, *name, *kind, *unit, *default_value;
  } cases[] = {
      {"MUA", "mua", "tissue property", "1/mm", ""},
      {"segmentation", "seg_file", "statement", "", "empty"},
      {"Img_X", "image_x", "statement", "", "the whole axis"},
      {"c0", "c0", "statement", "mm/s", "299792458000"},
      {"mirror", "mirror", "flag", "", "0"},
      {"src", "source", "block", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.word);
    const lumen::Keyword *k = lumen::keyword(c.word);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->name, c.name);
    EXPECT_EQ(k->kind, c.kind);
    EXPECT_EQ(k->unit, c.unit);
    EXPECT_EQ(k->default_value, c.default_value);
    EXPECT_FALSE(k->meaning.empty());
  }
  EXPECT_EQ(lumen::keyword("x_first"), nullptr) << "a field is no spelling";
  // A lookup needs a whole spelling: the beginning of `mua` and `mus` finds neither.
  EXPECT_EQ(lumen::keyword("mu"), nullptr);
}
