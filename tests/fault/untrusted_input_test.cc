// What a user may name as a configuration file, however strange: a
// directory, a socket, a device without end, a pipe whose writer never
// stops. Each program answers each with a message naming the file and ends
// (the limit on a file's size lowered here, so that the endless ones end at
// once); a program that reads on after an unreadable file (lumencheck) goes
// on to the next. And names with control characters: what reaches the
// terminal holds none of them, and no line is forged.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "tests/fault/child_run.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *kLimit = "1K";

std::string refused(const std::string &name) {
  return "Can't read file \"" + name + "\": it holds more than 1024 bytes, the limit on a configuration file "
         "(--max-input changes it)\n";
}

class Untrusted : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = child::folder_with_config("lumenprep_untrusted");
    ASSERT_FALSE(dir_.empty());
    fs::create_directory(dir_ / "d.cfg");
    fs::create_symlink("/dev/zero", dir_ / "zero.cfg");
    ASSERT_EQ(mkfifo((dir_ / "pipe.cfg").c_str(), 0644), 0);
    socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir_ / "s.cfg").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  }
  void TearDown() override {
    close(socket_);
    stop_writer();
    fs::remove_all(dir_);
  }

  // A writer that never stops: statements, one after another, for ever.
  void start_writer() {
    writer_ = fork();
    if (writer_ == 0) {
      signal(SIGPIPE, SIG_DFL);
      FILE *out = std::fopen((dir_ / "pipe.cfg").c_str(), "w");
      if (out == nullptr) _exit(1);
      for (;;) std::fputs("nphotons 1000\n", out);
    }
  }
  void stop_writer() {
    if (writer_ <= 0) return;
    kill(writer_, SIGKILL);
    waitpid(writer_, nullptr, 0);
    writer_ = 0;
  }

  child::Outcome run(const char *program, const std::vector<std::string> &args) {
    return child::run(dir_, args, {.program = program});
  }

  fs::path dir_;
  int socket_ = -1;
  pid_t writer_ = 0;
};

struct Kind {
  const char *name;
  const char *file;
  int status;
  std::string err;        // what ends standard error
  std::string out = "";   // standard output, lumenprep's
};

// lumenprep keeps the forms it always had for what it reports already: a
// directory is a failed read of the scanner, a socket a file that cannot
// be opened.
const Kind kLumenprep[] = {
    {"directory", "d.cfg", 2, "input in flex scanner failed\n"},
    {"socket", "s.cfg", 1, "Error opening file: No such device or address\n", "Can't open file \"s.cfg\"\n"},
    {"endless_device", "zero.cfg", 2, "input in flex scanner failed\n" + refused("zero.cfg")},
    {"endless_pipe", "pipe.cfg", 2, "input in flex scanner failed\n" + refused("pipe.cfg")},
};

const Kind kLumenview[std::size(kLumenprep)] = {
    {"directory", "d.cfg", 1, "Can't open file \"d.cfg\": it is a directory, not a configuration file\n"},
    {"socket", "s.cfg", 1, "Can't open file \"s.cfg\": it is a socket, not a configuration file\n"},
    {"endless_device", "zero.cfg", 2, "input in flex scanner failed\n" + refused("zero.cfg")},
    {"endless_pipe", "pipe.cfg", 2, "input in flex scanner failed\n" + refused("pipe.cfg")},
};

bool ends_with(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(Untrusted, EveryKindOfFileEndsWithItsMessage) {
  const std::pair<const char *, const Kind *> programs[] = {{LUMENPREP_PROGRAM, kLumenprep},
                                                            {LUMENVIEW_PROGRAM, kLumenview}};
  for (const auto &[program, kinds] : programs) {
    for (const Kind &k : std::span(kinds, std::size(kLumenprep))) {
      SCOPED_TRACE(std::string(program) + " " + k.name);
      if (std::string(k.file) == "pipe.cfg") start_writer();
      const child::Outcome r = run(program, {"--max-input", kLimit, "-o", "out", k.file});
      stop_writer();
      EXPECT_EQ(r.status, k.status);
      EXPECT_TRUE(ends_with(r.err, k.err)) << r.err.substr(r.err.size() > 400 ? r.err.size() - 400 : 0);
      if (std::string(program) == LUMENPREP_PROGRAM) {
        EXPECT_EQ(r.out, k.out);
      }
      EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
  }
}

#ifdef LUMENCHECK_PROGRAM
// One run over them all: each is its file's error, and the file after them
// is checked. (A directory stands for its .cfg files.) An input read to the
// limit is refused where the limit falls, after what its bytes up to there
// hold (the device's zero bytes, stray characters).
TEST_F(Untrusted, LumencheckAnswersEachAndGoesOn) {
  start_writer();
  const child::Outcome r = run(LUMENCHECK_PROGRAM, {"--max-input", kLimit, "s.cfg", "zero.cfg", "pipe.cfg", "a.cfg"});
  stop_writer();
  EXPECT_EQ(r.status, 2);
  const std::string over = ": error: cannot read the file: it holds more than 1024 bytes, the limit on a "
                           "configuration file (--max-input changes it) [unreadable-file]\n";
  EXPECT_EQ(r.out.substr(0, r.out.find("a.cfg:")),
            "s.cfg: error: cannot read the file: it is a socket, not a configuration file [unreadable-file]\n"
            "zero.cfg:1:1: warning: stray character byte 0x00, 1024 times in a row, is not part of the language; "
            "each is dropped (\"Unrecognized token\") [stray-character]\n    hint: remove them\n"
            "zero.cfg:1:1025" + over +
            "pipe.cfg:74:3" + over);  // 73 lines of 14 bytes, then 2
  EXPECT_NE(r.out.find("a.cfg:"), std::string::npos) << r.out;
}
#endif

// A name that would recolour the terminal and forge a diagnostic line.
const std::string kHostile = "e\x1b[31mred\x07\nforged.cfg:1:1: error: x";
const std::string kShown = "e\\x1b[31mred\\x07\\nforged.cfg:1:1: error: x";

bool has_control(const std::string &text) {
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return true;
  return false;
}

struct Named {
  const char *name;
  const char *program;
  std::vector<std::string> args;
  rlim_t file_limit = 0;
};

TEST_F(Untrusted, NamesReachTheTerminalWithTheirControlCharactersEscaped) {
  std::ofstream(dir_ / kHostile) << child::kTypicalConfig;
  std::ofstream(dir_ / (kHostile + ".bad")) << "nphotons x\n";
  const std::string missing = kHostile + ".missing";
  std::vector<Named> cases = {
      {"lumenprep_missing", LUMENPREP_PROGRAM, {missing}},
      {"lumenprep_partial_output", LUMENPREP_PROGRAM, {"-o", kHostile + ".inp", "a.cfg"}, 128},
      {"lumenprep_refused", LUMENPREP_PROGRAM, {"--max-input", "16", kHostile}},
      {"lumenview_missing", LUMENVIEW_PROGRAM, {missing}},
      {"lumenview_two_files", LUMENVIEW_PROGRAM, {kHostile, missing}},
      {"lumenview_unknown_option", LUMENVIEW_PROGRAM, {"-" + kHostile}},
      {"lumenview_partial_output", LUMENVIEW_PROGRAM, {"-o", kHostile + ".svg", "a.cfg"}, 256},
#ifdef LUMENCHECK_PROGRAM
      {"lumencheck_files", LUMENCHECK_PROGRAM, {missing, kHostile + ".bad", kHostile}},
      {"lumencheck_unknown_option", LUMENCHECK_PROGRAM, {"--" + kHostile}},
#endif
  };
  for (const Named &n : cases) {
    SCOPED_TRACE(n.name);
    const child::Outcome r = child::run(dir_, n.args, {.program = n.program, .file_limit = n.file_limit});
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(has_control(r.err)) << r.err;
    EXPECT_FALSE(has_control(r.out)) << r.out;
    EXPECT_NE((r.err + r.out).find(kShown), std::string::npos) << r.err << r.out;
    EXPECT_EQ((r.err + r.out).find("\nforged"), std::string::npos);
  }
}

}  // namespace
