// Runs the worked examples of the user documentation through the program and
// compares what it prints with what the documentation shows, so that the
// documents cannot drift from the program.
//
// A fenced block whose info string holds ex=NAME belongs to example NAME
// (ex=A,B to examples A and B):
//   ```cfg ex=NAME [file=F]       an input file, F (default NAME.cfg)
//   ```sh ex=NAME [status=N]      one line: lumenprep and its arguments
//                                 (default: the input files; status 0)
//   ```text ex=NAME stdout        standard output (no such block: empty)
//   ```text ex=NAME stderr        standard error (no such block: empty)
//   ```text ex=NAME out=F         the file F the run must leave behind
// An HTML block from a line `<pre data-info="INFO">` to a line `</pre>` (used
// where two blocks stand side by side) counts as a fenced block with INFO.
// Any block with src=PATH must hold exactly the file docs/PATH.
// Each docs/examples/NAME.cfg with a NAME.inp beside it must convert to
// NAME.inp, printing NAME.stdout (if there is one) and nothing else.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kPreOpen = "<pre data-info=\"";
const char *const kDocuments[] = {"language.md", "input-file.md", "lexmod.md", "../README.md"};

struct Block {
  std::string document;
  int line = 0;  // of the opening fence, counted from 1
  std::string language;
  std::vector<std::string> flags;
  std::map<std::string, std::string> attrs;
  std::string text;

  bool has_flag(const std::string &flag) const {
    for (const auto &f : flags)
      if (f == flag) return true;
    return false;
  }
  std::string attr(const std::string &key, const std::string &fallback = "") const {
    auto it = attrs.find(key);
    return it == attrs.end() ? fallback : it->second;
  }
  std::string where() const { return document + ":" + std::to_string(line); }
};

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> split_words(const std::string &text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<Block> read_blocks(const std::string &document) {
  std::vector<Block> blocks;
  std::ifstream in(fs::path(DOCS_DIR) / document);
  if (!in) return blocks;
  Block *open = nullptr;
  std::string close;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (open == nullptr) {
      std::string info;
      if (line.rfind("```", 0) == 0) {
        info = line.substr(3);
        close = "```";
      } else if (line.rfind(kPreOpen, 0) == 0 && line.size() >= kPreOpen.size() + 2 &&
                 line.substr(line.size() - 2) == "\">") {
        info = line.substr(kPreOpen.size(), line.size() - kPreOpen.size() - 2);
        close = "</pre>";
      } else {
        continue;
      }
      Block block;
      block.document = document;
      block.line = number;
      auto words = split_words(info);
      for (std::size_t i = 0; i < words.size(); ++i) {
        auto eq = words[i].find('=');
        if (i == 0 && eq == std::string::npos)
          block.language = words[i];
        else if (eq == std::string::npos)
          block.flags.push_back(words[i]);
        else
          block.attrs[words[i].substr(0, eq)] = words[i].substr(eq + 1);
      }
      blocks.push_back(block);
      open = &blocks.back();
    } else if (line == close) {
      open = nullptr;
    } else {
      open->text += line + "\n";
    }
  }
  return blocks;
}

std::vector<Block> all_blocks() {
  std::vector<Block> blocks;
  for (const char *document : kDocuments)
    for (auto &block : read_blocks(document)) blocks.push_back(block);
  return blocks;
}

struct Example {
  std::string name;
  std::vector<Block> blocks;
};

std::vector<Example> all_examples() {
  std::vector<Example> examples;
  for (const auto &block : all_blocks()) {
    std::istringstream names(block.attr("ex"));
    for (std::string name; std::getline(names, name, ',');) {
      auto it = examples.begin();
      while (it != examples.end() && it->name != name) ++it;
      if (it == examples.end()) it = examples.insert(examples.end(), Example{name, {}});
      it->blocks.push_back(block);
    }
  }
  return examples;
}

struct RunResult {
  std::string out, err;
  int status = -1;
};

// Runs the program in dir with argv[0] "lumenprep", as a user would type it.
RunResult run_program(const fs::path &dir, const std::vector<std::string> &args) {
  std::vector<std::string> argv_text{"lumenprep"};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (auto &arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  pid_t pid = fork();
  if (pid == 0) {
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int n = open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || n < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(n, 0);
    dup2(o, 1);
    dup2(e, 2);
    setenv("LC_ALL", "C", 1);
    execv(LUMENPREP_PROGRAM, argv.data());
    _exit(127);
  }
  RunResult result;
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
    result.status = WEXITSTATUS(wstatus);
  result.out = read_file(out);
  result.err = read_file(err);
  fs::remove(out);
  fs::remove(err);
  return result;
}

// Runs one example in a fresh directory; a test of its own for each example.
void check_example(const Example &example) {
  char dir_template[] = "/tmp/lumenprep-doc-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path dir = dir_template;

  std::vector<std::string> args;
  const Block *command = nullptr;
  for (const auto &block : example.blocks) {
    if (block.language == "cfg") {
      std::string file = block.attr("file", example.name + ".cfg");
      std::ofstream(dir / file, std::ios::binary) << block.text;
      args.push_back(file);
    } else if (block.language == "sh") {
      command = &block;
    }
  }
  if (command != nullptr) {
    auto words = split_words(command->text);
    ASSERT_FALSE(words.empty()) << command->where() << ": empty command";
    ASSERT_EQ(words[0], "lumenprep") << command->where();
    args.assign(words.begin() + 1, words.end());
  }

  RunResult got = run_program(dir, args);
  std::string want_out, want_err;
  int want_status = command ? std::atoi(command->attr("status", "0").c_str()) : 0;
  for (const auto &block : example.blocks) {
    if (block.language == "cfg" || block.language == "sh") continue;
    if (block.has_flag("stdout")) {
      want_out = block.text;
    } else if (block.has_flag("stderr")) {
      want_err = block.text;
    } else if (!block.attr("out").empty()) {
      EXPECT_EQ(read_file(dir / block.attr("out")), block.text)
          << block.where() << ": output file " << block.attr("out");
    } else {
      ADD_FAILURE() << block.where() << ": block of example " << example.name
                    << " says neither stdout, stderr nor out=";
    }
  }
  EXPECT_EQ(got.out, want_out) << example.name << ": standard output";
  EXPECT_EQ(got.err, want_err) << example.name << ": standard error";
  EXPECT_EQ(got.status, want_status) << example.name << ": exit status";
  fs::remove_all(dir);
}

void check_example_file(const fs::path &config) {
  char dir_template[] = "/tmp/lumenprep-doc-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path dir = dir_template;
  const std::string name = config.stem().string();
  fs::copy_file(config, dir / config.filename());
  RunResult got = run_program(dir, {"-o", name + ".inp", config.filename().string()});
  fs::path expected_out = fs::path(config).replace_extension(".stdout");
  EXPECT_EQ(got.out, fs::exists(expected_out) ? read_file(expected_out) : "") << name;
  EXPECT_EQ(got.err, "") << name;
  EXPECT_EQ(got.status, 0) << name;
  EXPECT_EQ(read_file(dir / (name + ".inp")), read_file(fs::path(config).replace_extension(".inp")))
      << name;
  fs::remove_all(dir);
}

std::vector<fs::path> example_files() {
  std::vector<fs::path> configs;
  for (const auto &entry : fs::directory_iterator(fs::path(DOCS_DIR) / "examples")) {
    const fs::path &path = entry.path();
    if (path.extension() == ".cfg" && fs::exists(fs::path(path).replace_extension(".inp")))
      configs.push_back(path);
  }
  return configs;
}

template <typename Check>
void register_test(const char *suite, const std::string &name, Check check) {
  struct Run : testing::Test {
    Check check;
    explicit Run(Check c) : check(std::move(c)) {}
    void TestBody() override { check(); }
  };
  testing::RegisterTest(suite, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                        [check]() -> testing::Test * { return new Run(check); });
}

TEST(DocSources, QuotedFilesAreShownUnchanged) {
  for (const auto &block : all_blocks()) {
    std::string src = block.attr("src");
    if (src.empty()) continue;
    const fs::path path = fs::path(DOCS_DIR) / src;
    ASSERT_TRUE(fs::exists(path)) << block.where() << ": no file " << path;
    EXPECT_EQ(block.text, read_file(path)) << block.where() << " differs from docs/" << src;
  }
}

TEST(DocSources, EveryDocumentIsThere) {
  for (const char *document : kDocuments)
    EXPECT_TRUE(fs::exists(fs::path(DOCS_DIR) / document)) << document;
}

// A path in backticks that begins with a folder of the repository names a
// file of the repository, counted from its root (not from the document's
// folder, nor from where it is installed).
TEST(DocSources, NamedRepositoryPathsExist) {
  static const std::regex named(
      "`((docs|examples|scripts|app|lang|model|output|picture|checker|tests|fuzz|bench|tools|cmake)/"
      "[^`\\s*<>]*)`");
  const fs::path root = fs::path(DOCS_DIR).parent_path();
  std::vector<fs::path> documents = {root / "README.md"};
  for (const auto &entry : fs::directory_iterator(DOCS_DIR))
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  for (const fs::path &document : documents) {
    const std::string text = read_file(document);
    for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m)
      EXPECT_TRUE(fs::exists(root / (*m)[1].str()))
          << document.filename() << " names " << (*m)[1] << ", which is not in the repository";
  }
}

}  // namespace

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  for (const Example &example : all_examples())
    register_test("DocExample", example.name, [example] { check_example(example); });
  for (const fs::path &config : example_files())
    register_test("ExampleFile", config.stem().string(), [config] { check_example_file(config); });
  return RUN_ALL_TESTS();
}
