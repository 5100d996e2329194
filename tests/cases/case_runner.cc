// Runs the whole-program cases: every folder tests/cases/<group>/<case>/
// holds the arguments of one run of the program, its inputs and the bytes
// it must produce. The folders are found at run time, so a case is added
// as data only.
//
//   case_runner [--cases=DIR] [--program=PATH] [GROUP/CASE ...]
//
// With no GROUP/CASE every case is run. Each case is one test, named
// GROUP.CASE.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The names of a case folder that describe the run; everything else in it
// is an input, copied into the run directory.
const char *const kReserved[] = {"args", "stdout", "stderr", "status", "out", "absent", "stdout_to"};

// Compares whole names, so an input called "args.txt" or "stdout2" is still copied.
bool is_reserved(const std::string &name) {
  return std::find_if(std::begin(kReserved), std::end(kReserved),
                      [&](const char *r) { return name == r; }) != std::end(kReserved);
}

// Test names end up in --gtest_filter patterns, where '.', '-', ':' and
// wildcards have meanings of their own.
bool is_plain_name(const std::string &name) {
  // The lambda takes unsigned char because isalnum is undefined for negative char values, which
  // bytes above 127 may be. The empty name is refused as well.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_';
  });
}

// Keeps a file that cannot be opened (nullopt) apart from one that is empty (""). Callers that
// treat both alike use value_or("").
std::optional<std::string> read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One entry per line; a final newline ends the last line rather than
// starting an empty one.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Empty lines in the middle are kept: "a\n\nb\n" gives "a", "" and "b". Once the final newline
  // is consumed, start equals the size and the loop ends; empty text gives no lines.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string trimmed(const std::string &s) {
  const char *ws = " \t\r\n";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Defaults fixed at build time by the two macros. main replaces them from the command line before
// it registers anything.
struct Settings {
  fs::path cases = LUMENPREP_CASES_DIR;
  fs::path program = LUMENPREP_PROGRAM;
};

Settings settings;

// What one run left behind. If status is empty the run has no exit code to compare, and run_case
// reports how instead.
struct Outcome {
  std::string out, err;
  std::optional<int> status;  // empty: the program did not exit normally
  std::string how;            // what happened when it did not
};

// A fresh directory that holds the run directory and the captured streams.
class Scratch {
 public:
  // mkdtemp replaces the X characters in place, so pattern holds the real directory name only
  // after the call succeeds.
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "lumenprep-case-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    root_ = pattern;
    fs::create_directory(run_dir());
  }
  ~Scratch() {
    if (keep_) return;
    // With an error_code, remove_all reports a failed removal there rather than throwing a
    // filesystem_error out of a destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path run_dir() const { return root_ / "run"; }
  fs::path out_file() const { return root_ / "stdout"; }
  fs::path err_file() const { return root_ / "stderr"; }
  const fs::path &root() const { return root_; }
  void keep() { keep_ = true; }

 private:
  fs::path root_;
  bool keep_ = false;
};

// Copies the environment but drops any inherited LC_ALL before adding its own, so exactly one
// entry remains. LC_ALL overrides the other locale variables, so the caller's locale does not
// alter the output being compared.
std::vector<std::string> child_environment() {
  std::vector<std::string> env;
  for (char **e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
  env.emplace_back("LC_ALL=C");
  return env;
}

// The result points into the given strings, which must outlive it and stay unmodified. The closing
// null pointer is the end marker execve requires for both arguments and environment.
std::vector<char *> pointers(std::vector<std::string> &strings) {
  std::vector<char *> p;
  for (std::string &s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Runs the program as "lumenprep" with `args`, in the run directory, with
// standard input from /dev/null and standard output to `stdout_to` when
// given.
Outcome run_program(const Scratch &scratch, std::vector<std::string> args, const std::string &stdout_to) {
  args.insert(args.begin(), "lumenprep");
  // The argument, environment and path strings are all built before the fork, leaving the child
  // little beyond system calls. The program path is made absolute because the child changes
  // directory before execve.
  std::vector<char *> argv = pointers(args);
  std::vector<std::string> env_strings = child_environment();
  std::vector<char *> envp = pointers(env_strings);
  const std::string program = fs::absolute(settings.program).string();
  const std::string run_dir = scratch.run_dir().string();
  const std::string out_path = stdout_to.empty() ? scratch.out_file().string() : stdout_to;
  const std::string err_path = scratch.err_file().string();

  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return {"", "", std::nullopt, std::string("fork failed: ") + std::strerror(errno)};
  if (pid == 0) {
    // The streams are opened before chdir, so a relative stdout_to is resolved against the
    // runner's own directory. A setup failure ends the child with 126, and _exit keeps it from
    // running the exit handlers it shares with the runner.
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(run_dir.c_str()) != 0)
      _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. Descriptor 2 is already the captured stderr, so the message
    // shows up in the stderr comparison.
    dprintf(2, "case_runner: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    _exit(127);
  }

  int wstatus = 0;
  // A wait interrupted by a signal is retried; any other error gives an outcome without a status.
  while (waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR) return {"", "", std::nullopt, std::string("waitpid failed: ") + std::strerror(errno)};

  Outcome o;
  if (stdout_to.empty()) o.out = read_file(scratch.out_file()).value_or("");
  o.err = read_file(scratch.err_file()).value_or("");
  if (WIFEXITED(wstatus))
    o.status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus))
    o.how = std::string("killed by signal ") + strsignal(WTERMSIG(wstatus));
  return o;
}

// Reserved names are checked only at the top level of the case folder: an "out" inside an input
// subfolder is copied with the rest.
void copy_inputs(const fs::path &case_dir, const fs::path &run_dir) {
  for (const fs::directory_entry &entry : fs::directory_iterator(case_dir)) {
    const std::string name = entry.path().filename().string();
    if (is_reserved(name)) continue;
    // Symbolic links are followed, so a case can name a file kept elsewhere in the tree.
    fs::copy(entry.path(), run_dir / name, fs::copy_options::recursive);
  }
}

void run_case(const fs::path &case_dir) {
  std::vector<std::string> args;
  // Each line is one argument, with no quoting or splitting, so "a b" stays a single argument. A
  // missing args file means none.
  if (auto text = read_file(case_dir / "args")) args = lines_of(*text);
  int want_status = 0;
  if (auto text = read_file(case_dir / "status")) {
    const std::string s = trimmed(*text);
    char *end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // Trimming lets "3\n" pass as 3, while "3x" stops at the x and fails the case before anything
    // is run.
    ASSERT_TRUE(!s.empty() && *end == '\0') << "status file does not hold a decimal number: " << s;
    want_status = static_cast<int>(v);
  }
  const std::string stdout_to = trimmed(read_file(case_dir / "stdout_to").value_or(""));

  Scratch scratch;
  copy_inputs(case_dir, scratch.run_dir());
  Outcome o = run_program(scratch, args, stdout_to);

  ASSERT_TRUE(o.status.has_value()) << o.how << "\nstderr:\n" << o.err;
  EXPECT_EQ(*o.status, want_status) << "exit status";
  if (stdout_to.empty()) {
    // A missing stdout file expects empty output, and the same holds for stderr below.
    const std::string want = read_file(case_dir / "stdout").value_or("");
    EXPECT_EQ(want, o.out) << "standard output";
  }
  const std::string want_err = read_file(case_dir / "stderr").value_or("");
  EXPECT_EQ(want_err, o.err) << "standard error";

  const fs::path out_dir = case_dir / "out";
  if (fs::is_directory(out_dir)) {
    // The tree under out mirrors the run directory: out/sub/a.txt is compared with run/sub/a.txt.
    // Only files listed there are compared.
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(out_dir)) {
      if (!entry.is_regular_file()) continue;
      const fs::path rel = fs::relative(entry.path(), out_dir);
      std::optional<std::string> got = read_file(scratch.run_dir() / rel);
      if (!got) {
        ADD_FAILURE() << "output file " << rel << " was not written";
        continue;
      }
      EXPECT_EQ(read_file(entry.path()).value_or(""), *got) << "output file " << rel;
    }
  }
  if (auto text = read_file(case_dir / "absent")) {
    for (const std::string &name : lines_of(*text)) {
      if (name.empty()) continue;
      // symlink_status looks at the link itself, so even a dangling link counts as existing.
      EXPECT_FALSE(fs::exists(fs::symlink_status(scratch.run_dir() / name))) << name << " exists";
    }
  }

  if (::testing::Test::HasFailure()) {
    scratch.keep();
    printf("run directory kept: %s\n", scratch.root().c_str());
  }
}

class CaseTest : public ::testing::Test {
 public:
  explicit CaseTest(fs::path dir) : dir_(std::move(dir)) {}
  void TestBody() override { run_case(dir_); }

 private:
  fs::path dir_;
};

// Turns a bad name or an unknown case into a failing test, so the problem appears in the results
// and the other cases still run.
class BadCase : public ::testing::Test {
 public:
  explicit BadCase(std::string why) : why_(std::move(why)) {}
  void TestBody() override { FAIL() << why_; }

 private:
  std::string why_;
};

// The factories capture by value because they are called from RUN_ALL_TESTS, long after this
// function has returned.
void register_case(const std::string &group, const std::string &name, const fs::path &dir) {
  if (!is_plain_name(group) || !is_plain_name(name)) {
    std::string why = "case folder names may hold only letters, digits and '_': " + group + "/" + name;
    ::testing::RegisterTest("bad_case_name", "x", nullptr, nullptr, __FILE__, __LINE__,
                            [why]() -> ::testing::Test * { return new BadCase(why); });
    return;
  }
  ::testing::RegisterTest(group.c_str(), name.c_str(), nullptr, dir.string().c_str(), __FILE__, __LINE__,
                          [dir]() -> ::testing::Test * { return new CaseTest(dir); });
}

std::vector<fs::path> sorted_subdirs(const fs::path &dir) {
  std::vector<fs::path> dirs;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir))
    if (entry.is_directory()) dirs.push_back(entry.path());
  // Directory iteration has no specified order; sorting makes the registration order repeatable.
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

void register_all() {
  for (const fs::path &group : sorted_subdirs(settings.cases))
    for (const fs::path &dir : sorted_subdirs(group))
      register_case(group.filename().string(), dir.filename().string(), dir);
}

void register_named(const std::string &path) {
  const fs::path dir = settings.cases / path;
  const fs::path rel(path);
  // The path must have exactly two components: "io/basic" qualifies, while "io" and "io/basic/x"
  // do not.
  if (std::distance(rel.begin(), rel.end()) != 2 || !fs::is_directory(dir)) {
    std::string why = "no such case: " + path;
    ::testing::RegisterTest("missing_case", "x", nullptr, nullptr, __FILE__, __LINE__,
                            [why]() -> ::testing::Test * { return new BadCase(why); });
    return;
  }
  register_case(rel.begin()->string(), std::next(rel.begin())->string(), dir);
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags from argv. Names are collected first and
  // registered after the loop, so --cases applies even when it follows them.
  std::vector<std::string> named;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--cases="))
      settings.cases = arg.substr(8);
    else if (arg.starts_with("--program="))
      settings.program = arg.substr(10);
    else
      named.emplace_back(arg);
  }
  if (named.empty())
    register_all();
  else
    for (const std::string &path : named) register_named(path);
  return RUN_ALL_TESTS();
}
