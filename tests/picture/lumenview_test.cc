// The program lumenview: its command line, its streams, its failures, and
// the pictures of the examples, checked against the records they come from.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "reader/read_config.h"
#include "model/sim_config.h"
#include "tests/picture/picture_check.h"
#include "tests/support/required_tool.h"

namespace fs = std::filesystem;
using namespace picture_test;

namespace {

// Runs the lumenview program as a child process and checks its exit status, both output streams
// and the files it leaves. run() starts a program in a scratch directory and returns an Outcome,
// whose status stays -1 until the child has been waited for. The command-line tests feed it from
// two tables, one with expected messages written out and one that takes them from a run of
// lumenprep on the same text. The example tests then parse the drawn picture into facts and
// compare them with the record the reader makes of the same configuration, or with fixed text.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs `program` with argv[0] = `name` in `dir`; standard output goes to
// `stdout_to` when given (then `out` stays empty).
Outcome run(const char *program, const char *name, const fs::path &dir,
        const std::vector<std::string> &args, const std::string &stdout_to = "") {
  // The child opens these paths after its chdir, so dir has to be absolute: a relative one would
  // be looked up inside itself.
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    // The child leaves through _exit, not exit, so that it neither flushes its copy of the test's
    // stdio buffers nor runs the test's exit handlers.
    if (chdir(dir.c_str()) != 0) _exit(127);
    // O_TRUNC empties a file left from before, so what is read back comes from this run alone. A
    // relative stdout_to is taken from dir, since the chdir has been done.
    const int o = open(stdout_to.empty() ? out.c_str() : stdout_to.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
    // argv holds bare pointers into name and args, which both outlive the execv. The const_cast
    // only satisfies its signature, and the closing null pointer marks the end of the list.
    std::vector<char *> argv = {const_cast<char *>(name)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    // Reached only when execv fails. A program that cannot be started thus shows up as status 127,
    // which no row of kCli expects.
    _exit(127);
  }
  Outcome r;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gets 128 plus the signal's number, as in a shell: signal 11 gives
  // 139, so a crash cannot pass for an ordinary failure with status 1 or 2.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (stdout_to.empty()) r.out = read_file(out);
  r.err = read_file(err);
  // With stdout_to given, this file was never made; fs::remove then just returns false. Removing
  // both leaves the directory with the test's own files and what the program wrote.
  fs::remove(out);
  fs::remove(err);
  return r;
}

Outcome lumenview(const fs::path &dir, const std::vector<std::string> &args,
              const std::string &stdout_to = "") {
  return run(LUMENVIEW, "lumenview", dir, args, stdout_to);
}

// An array, not a pointer, because two rows of kCli derive the file's length from sizeof. Other
// rows append text to it, so it must stay a complete configuration that ends in a line break.
const char kValid[] =
    "nxvox 10, nyvox 10, nzvox 10\n"
    "ngates 5, gate_width 1e-10\n"
    "tissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n"
    "source { pos [1 2 0] dir [0 0 2] }\n"
    "detector { pos [5 5 0] rad 1 }\n";

const char kUsage[] = "SYNTAX: lumenview [-o file] config\n";
// kCli copies this string during static initialisation, which runs in order of definition within a
// file, so it has to stand above the table.
const std::string kHelp = std::string(kUsage) +
                          "Draws the geometry of one configuration file as an SVG picture.\n"
                          "  -o file     write the picture to file; '-' or no -o: standard output\n"
                          "  --max-input SIZE\n"
                          "              refuse a configuration file of more than SIZE bytes\n"
                          "              (suffix K, M or G: KiB, MiB, GiB; default 1G)\n"
                          "  -h, --help  print this help\n"
                          "  --version   print the name and version\n"
                          "  --          end of the options: what follows is a file name\n";
const char kSvg[] = "<svg>";  // stands for: a picture, whatever its bytes

// Rows are filled by position, and the defaults let a row stop after err. A row that needs a later
// field must spell out those between: to give absent, it first writes "" for stdout_to and {} for
// after.
struct CliCase {
  const char *name;
  std::map<std::string, std::string> files;
  std::vector<std::string> args;
  int status;
  std::string out, err;
  std::string stdout_to = "";
  std::map<std::string, std::string> after = {};  // files and their bytes after the run
  std::vector<std::string> absent = {};
};

// The two rows on the size limit meet at its edge: kValid is 162 bytes long, so a limit of 162
// reads it and 161 refuses it, with status 2 where the other failures give 1. The row with
// /dev/full opens its output without trouble and fails at the write, so it shows that write errors
// are noticed. In the row with an invalid configuration, pic.svg must keep its old bytes, which
// fails if the output is opened before the input has been accepted.
const CliCase kCli[] = {
    {"no arguments", {}, {}, 1, "", "Error: no configuration file\n" + std::string(kUsage)},
    {"help", {}, {"-h"}, 0, kHelp, ""},
    {"help after a configuration", {{"a.cfg", kValid}}, {"a.cfg", "--help"}, 0, kHelp, ""},
    {"version, whatever follows", {}, {"--version", "-x"}, 0, "lumenview " PROJECT_VERSION "\n", ""},
    {"an option only when spelt out", {}, {"--vers"}, 1, "",
     "Error: unknown option '--vers'\n" + std::string(kUsage)},
    {"unknown option", {{"a.cfg", kValid}}, {"-x", "a.cfg"}, 1, "",
     "Error: unknown option '-x'\n" + std::string(kUsage)},
    {"a lone hyphen names no file", {}, {"-"}, 1, "",
     "Error: unknown option '-'\n" + std::string(kUsage)},
    {"after --, names that look like options are files", {{"-h", kValid}},
     {"-o", "pic.svg", "--", "-h"}, 0, "", "", "", {{"pic.svg", kSvg}}},
    {"after --, a lone hyphen is a file too", {{"-", kValid}}, {"--", "-"}, 0, kSvg, ""},
    {"after --, -o is a file name", {{"a.cfg", kValid}}, {"--", "a.cfg", "-o", "pic.svg"}, 1, "",
     "Error: more than one configuration file ('a.cfg', '-o')\n" + std::string(kUsage), "", {},
     {"pic.svg"}},
    {"two configurations", {{"a.cfg", kValid}, {"b.cfg", kValid}}, {"a.cfg", "b.cfg"}, 1, "",
     "Error: more than one configuration file ('a.cfg', 'b.cfg')\n" + std::string(kUsage)},
    {"missing output name", {{"a.cfg", kValid}}, {"a.cfg", "-o"}, 1, "",
     "Error: missing file name after '-o'\n" + std::string(kUsage)},
    {"only an output name", {}, {"-o", "pic.svg"}, 1, "",
     "Error: no configuration file\n" + std::string(kUsage), "", {}, {"pic.svg"}},
    {"picture on standard output", {{"a.cfg", kValid}}, {"a.cfg"}, 0, kSvg, ""},
    {"picture on standard output named", {{"a.cfg", kValid}}, {"-o", "-", "a.cfg"}, 0, kSvg, ""},
    {"picture in a file", {{"a.cfg", kValid}}, {"a.cfg", "-o", "pic.svg"}, 0, "", "", "",
     {{"pic.svg", kSvg}}},
    {"an absolute path is a file name", {{"a.cfg", kValid}}, {"ABS/a.cfg"}, 0, kSvg, ""},
    {"notices and warnings go to standard error, in order",
     {{"a.cfg", std::string(kValid) + "source { pos [20 2 0] dir [1 0 0] }\nset_flag mirror 1\n"}},
     {"a.cfg"},
     0,
     kSvg,
     "\t!Config set mirror BC flag\n"
     "Warning: Source located outside of image volume\n"
     "\tr = [ 20.000000,2.000000,0.000000 ]\n"},
    {"a --max-input that is no size", {{"a.cfg", kValid}}, {"--max-input", "1X", "a.cfg"}, 1, "",
     "Error: '--max-input' takes a size in bytes, such as 65536, 512K, 64M or 2G\n" + std::string(kUsage)},
    {"a file of the size --max-input gives is read", {{"a.cfg", kValid}},
     {"--max-input=" + std::to_string(sizeof kValid - 1), "a.cfg"}, 0, kSvg, ""},
    {"a file of one byte more is not", {{"a.cfg", kValid}},
     {"--max-input", std::to_string(sizeof kValid - 2), "-o", "pic.svg", "a.cfg"}, 2, "",
     "input in flex scanner failed\nCan't read file \"a.cfg\": it holds more than " +
         std::to_string(sizeof kValid - 2) + " bytes, the limit on a configuration file (--max-input changes it)\n",
     "", {}, {"pic.svg"}},
    {"missing configuration file", {}, {"-o", "pic.svg", "nothere.cfg"}, 1, "",
     "Error opening file: No such file or directory\nCan't open file \"nothere.cfg\"\n", "", {},
     {"pic.svg"}},
    {"invalid configuration: nothing drawn, nothing overwritten",
     {{"a.cfg", "nxvox 10, nyvox 10, nzvox 10\nngates 5, gate_width 1e-10\n"}, {"pic.svg", "old"}},
     {"-o", "pic.svg", "a.cfg"},
     1,
     "",
     "Input error: No Source Specified\n",
     "",
     {{"pic.svg", "old"}}},
    {"standard output full", {{"a.cfg", kValid}}, {"a.cfg"}, 1, "",
     "Can't write output file: No space left on device\n", "/dev/full"},
    {"output in a missing folder", {{"a.cfg", kValid}}, {"-o", "no/such/pic.svg", "a.cfg"}, 1, "",
     "Can't write output file: No such file or directory\n"},
};

// Each row writes its files, runs the program once and compares status, streams and files. The
// rows share one directory name, so the checks for absent files count on scratch_dir handing out
// an empty directory every time.
TEST(LumenviewCommandLine, StreamsStatusesAndFiles) {
  for (const CliCase &c : kCli) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch_dir("cli");
    for (const auto &[name, bytes] : c.files) write_file(dir / name, bytes);
    std::vector<std::string> args = c.args;
    // The table is built before any scratch directory is known, so a leading "ABS/" stands for it:
    // "ABS/a.cfg" loses its first four characters and becomes dir/a.cfg.
    for (std::string &a : args)
      if (a.starts_with("ABS/")) a = (dir / a.substr(4)).string();
    const Outcome r = lumenview(dir, args, c.stdout_to);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // A picture is checked by its two ends only. A stray message before it or after it on standard
    // output, or a cut-off end, still fails.
    if (c.out == kSvg)
      EXPECT_TRUE(r.out.starts_with("<?xml") && r.out.ends_with("</svg>\n")) << r.out.substr(0, 80);
    else
      EXPECT_EQ(r.out, c.out);
    for (const auto &[name, bytes] : c.after) {
      // ASSERT leaves the whole test, so the rows after a missing file are not run; without it the
      // next line would read a file that is not there.
      ASSERT_TRUE(fs::exists(dir / name)) << name;
      const std::string got = read_file(dir / name);
      if (bytes == kSvg)
        EXPECT_TRUE(got.starts_with("<?xml") && got.ends_with("</svg>\n")) << name;
      else
        EXPECT_EQ(got, bytes) << name;
    }
    for (const std::string &name : c.absent) EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
}

// The lines of a run's two streams, in an order that does not depend on buffering.
std::vector<std::string> sorted_lines(const std::string &a, const std::string &b) {
  std::vector<std::string> lines;
  // The streams are joined before they are split, so a has to end in a line break, or its last
  // line and the first of b would become one.
  std::istringstream in(a + b);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Sorting keeps duplicates: a message printed twice by one program and once by the other still
  // makes the lists differ.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The rows hold no expected messages, since the test takes them from lumenprep. Rewording a
// message that both programs share needs no change here.
const std::pair<const char *, std::string> kRejected[] = {
    {"validation error", "nxvox 10, nyvox 10, nzvox 10\n"},
    {"syntax error", "nphotons\n"},
    {"incomplete tissue block", std::string(kValid) + "tissue { mus 1 }\n"},
    {"rejected detector", std::string(kValid) + "detector { pos [1 1 1] }\n"},
    {"rejected source", std::string(kValid) + "source { pos [1 1 1] }\n"},
    {"warnings, then an error",
     "set_flag gen_twopt 0\nfreq 20000\ntissue { mus 0 mua 0 g 2 n 1 }\n"},
};

TEST(LumenviewCommandLine, RejectsWhatLumenprepRejectsWithTheSameMessages) {
  for (const auto &[what, text] : kRejected) {
    SCOPED_TRACE(what);
    const fs::path dir = scratch_dir("rejected");
    write_file(dir / "a.cfg", text);
    // Both programs get the same file under the same name in the same directory, so messages that
    // quote the name can be equal.
    const Outcome prep = run(LUMENPREP, "lumenprep", dir, {"a.cfg"});
    const Outcome view = lumenview(dir, {"-o", "pic.svg", "a.cfg"});
    // Guards the row itself: if lumenprep accepted the text, the comparisons below would no longer
    // be about a rejection.
    EXPECT_NE(prep.status, 0);
    EXPECT_EQ(view.status, prep.status);
    EXPECT_EQ(view.out, "");
    // lumenprep may spread its messages over both streams, while lumenview must put them on
    // standard error, so the lines are compared without their order. The order on standard error
    // is checked by a row of kCli.
    EXPECT_EQ(sorted_lines(view.err, ""), sorted_lines(prep.out, prep.err));
    EXPECT_FALSE(fs::exists(dir / "pic.svg"));
  }
}

TEST(LumenviewCommandLine, CarriageReturnLineEndsDrawTheSamePicture) {
  const fs::path dir = scratch_dir("crlf");
  std::string crlf;
  // Each of the five line ends of kValid gains one byte, so the file grows from 162 to 167 bytes.
  for (char ch : std::string(kValid)) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  write_file(dir / "lf.cfg", kValid);
  write_file(dir / "crlf.cfg", crlf);
  const Outcome lf = lumenview(dir, {"lf.cfg"}), cr = lumenview(dir, {"crlf.cfg"});
  EXPECT_EQ(lf.status, 0);
  EXPECT_EQ(cr.status, 0);
  // The two files have different names, so this also fails if the picture quotes the name of its
  // configuration.
  EXPECT_EQ(cr.out, lf.out);
}

// The record that lumenview draws, read here with the same reader.
const SimConfig &read_record(const fs::path &cfg) {
  // The one static record is overwritten by the next call, so the returned reference must be used
  // before then. Clearing it keeps fields of the previous example out of this one.
  static SimConfig c;
  std::memset(&c, 0, sizeof c);
  FILE *fp = open_config_file(cfg.c_str());
  // The ASSERT macros need a function that returns void, hence EXPECT and the test for null. After
  // a failed open the caller gets a cleared record, and the test has already failed.
  EXPECT_NE(fp, nullptr) << cfg;
  if (fp != nullptr) {
    EXPECT_EQ(read_config(&c, fp), 0) << cfg;
    fclose(fp);
  }
  return c;
}

TEST(LumenviewExamples, EachPictureIsSoundAndTrueToItsRecord) {
  REQUIRE_TOOL("python3", "python3");
  REQUIRE_TOOL("rsvg-convert", "librsvg2-bin");
  std::vector<fs::path> examples;
  for (const auto &e : fs::directory_iterator(EXAMPLES_DIR))
    if (e.path().extension() == ".cfg") examples.push_back(e.path());
  // Directory order is unspecified; sorting gives the same sequence on every machine.
  std::sort(examples.begin(), examples.end());
  // Without this, a wrong or empty examples directory would pass with nothing checked.
  ASSERT_FALSE(examples.empty());
  for (const fs::path &cfg : examples) {
    SCOPED_TRACE(cfg.filename().string());
    const fs::path dir = scratch_dir("example-" + cfg.stem().string());
    // lumenprep takes every argument that begins with '/' for an option.
    const std::string name = cfg.filename().string();
    fs::copy_file(cfg, dir / name);
    const Outcome prep = run(LUMENPREP, "lumenprep", dir, {name});
    const Outcome to_file = lumenview(dir, {"-o", "pic.svg", name});
    // lumenprep decides whether an example is valid. A mismatch stops here, because the steps
    // below need a picture that was really drawn.
    ASSERT_EQ(to_file.status, prep.status);
    if (prep.status != 0) continue;  // an example of a rejected file: nothing to draw
    const Outcome to_stdout = lumenview(dir, {name});
    EXPECT_EQ(to_stdout.out, read_file(dir / "pic.svg")) << "more than the picture on stdout";

    const Facts facts = read_facts(dir / "pic.svg");
    ASSERT_TRUE(facts.well_formed);
    // The record comes from the original file and the picture from its copy, which hold the same
    // bytes.
    expect_agrees_with_record(facts, read_record(cfg));
    expect_labels_apart(facts);
    expect_renders(dir / "pic.svg");
  }
}

TEST(LumenviewExamples, TypicalRunShowsItsSourceDetectorAndVolume) {
  REQUIRE_TOOL("python3", "python3");
  const fs::path dir = scratch_dir("typical");
  // The program runs inside the scratch directory, so EXAMPLES_DIR has to be an absolute path.
  ASSERT_EQ(lumenview(dir, {"-o", "pic.svg", fs::path(EXAMPLES_DIR) / "typical.cfg"}).status, 0);
  const Facts facts = read_facts(dir / "pic.svg");
  // Volumes, probes, arrows and markers toward the viewer are flattened into one sorted list, so a
  // missing, extra or doubled item fails the single comparison below. A new expected line must go
  // in at its sorted place. The source points along z, hence an arrow in x-z and y-z but a marker
  // toward the viewer in x-y.
  std::vector<std::string> seen;
  for (const auto &v : facts.of("volume")) seen.push_back(v[1] + " " + v[2] + " " + v[3]);
  for (const auto &p : facts.of("probe"))
    seen.push_back(p[1] + " " + p[2] + " " + p[3] + " at " + p[4] + " " + p[5] + " " + p[6] +
                   " radius " + p[7]);
  for (const auto &a : facts.of("arrow")) seen.push_back(a[1] + " arrow");
  for (const auto &t : facts.of("toward")) seen.push_back(t[1] + " toward the viewer");
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "x-y 10 10",
                      "x-y detector 0 at 5 5 0 radius 1",
                      "x-y source 0 at 1 2 0 radius 0",
                      "x-y toward the viewer",
                      "x-z 10 10",
                      "x-z arrow",
                      "x-z detector 0 at 5 5 0 radius 1",
                      "x-z source 0 at 1 2 0 radius 0",
                      "y-z 10 10",
                      "y-z arrow",
                      "y-z detector 0 at 5 5 0 radius 1",
                      "y-z source 0 at 1 2 0 radius 0",
                  }));
}

TEST(LumenviewExamples, DocumentedPictureIsTheProgramsOwn) {
  const fs::path dir = scratch_dir("documented");
  const Outcome r = lumenview(dir, {(fs::path(EXAMPLES_DIR) / "typical.cfg").string()});
  ASSERT_EQ(r.status, 0);
  // Compared byte for byte, so a change to the drawing that alters this picture needs the
  // documented one written anew. EXPECT_TRUE keeps a mismatch from printing both pictures and
  // shows the command instead.
  EXPECT_TRUE(r.out == read_file(fs::path(DOCS_DIR) / "typical.svg"))
      << "docs/typical.svg is out of date: "
         "build/lumenview -o docs/typical.svg examples/typical.cfg";
}

}  // namespace
