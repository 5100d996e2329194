// lumenfmt: puts configuration files in the canonical layout, in place; with
// --check, only says which files are not in it.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/version.h"
#include "format/format.h"
#include "format/replace_file.h"
#include "lang/exit_status.h"

namespace {

// A file could not be read or written.
constexpr int kFileFailed = EXIT_INTERNAL;

// Compared by name in format_one, so `-` means standard input even after `--`; a file really
// called that has to be given as `./-`.
constexpr const char *kStdinName = "-";

void print_usage(FILE *to) { std::fputs("SYNTAX: lumenfmt [--check] [--] [file ...]\n", to); }

void print_help() {
  print_usage(stdout);
  std::fputs(
      "Puts configuration files in the canonical layout, in place. With no file, or\n"
      "the file '-', formats standard input onto standard output. A file with an\n"
      "error is left as it is, and the reason is given.\n"
      "  --check     change nothing: name each file not in the canonical layout\n"
      "  -h, --help  print this help\n"
      "  --version   print the name and version\n"
      "  --          end of the options: what follows is a file name\n",
      stdout);
}

struct Command {
  bool check = false;
  std::vector<std::string> files;
};

// The worse of two statuses.
int worse(int a, int b) { return a > b ? a : b; }

// fread gives 0 both at the end of the input and on an error; ferror tells the two apart once the
// loop is over.
bool read_stdin(std::string &bytes) {
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) bytes.append(chunk, n);
  return std::ferror(stdin) == 0;
}

int format_one(const std::string &name, bool check) {
  const bool from_stdin = name == kStdinName;
  std::string text, error;
  if (from_stdin ? !read_stdin(text) : !layout::read_whole_file(name, text, error)) {
    std::fprintf(stderr, "lumenfmt: %s: %s\n", name.c_str(), from_stdin ? "cannot read standard input" : error.c_str());
    return kFileFailed;
  }
  const layout::Formatted f = layout::format(text);
  if (!f.ok) {
    std::fprintf(stderr, "lumenfmt: %s: left as it is: %s\n", from_stdin ? "<stdin>" : name.c_str(), f.reason.c_str());
    // The input is passed on as it came, so that a pipe or an editor filter does not lose its
    // text; only the status and stderr tell of the failure.
    if (from_stdin && !check) std::fwrite(text.data(), 1, text.size(), stdout);
    return EXIT_FAILED;
  }
  if (check) {
    if (!f.changed()) return EXIT_OK;
    std::printf("%s: not in the canonical layout\n", from_stdin ? "<stdin>" : name.c_str());
    return EXIT_FAILED;
  }
  if (from_stdin) {
    std::fwrite(f.text.data(), 1, f.text.size(), stdout);
    return EXIT_OK;
  }
  // A file already in the layout is not rewritten, so its modification time stays.
  if (!f.changed()) return EXIT_OK;
  if (!layout::replace_file(name, f.text, error)) {
    std::fprintf(stderr, "lumenfmt: %s: %s; the file is as it was\n", name.c_str(), error.c_str());
    return kFileFailed;
  }
  return EXIT_OK;
}

}  // namespace

int main(int argc, char **argv) {
  Command cmd;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    // A lone `-` has nothing after the dash and falls through to the file names, as does an empty
    // argument.
    if (!options_end && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0) {
        options_end = true;
      } else if (std::strcmp(arg, "--check") == 0) {
        cmd.check = true;
      } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
        print_help();
        return EXIT_OK;
      } else if (std::strcmp(arg, "--version") == 0) {
        std::printf("lumenfmt %s\n", kToolsetVersion);
        return EXIT_OK;
      } else {
        // Files are only collected in this loop, so a bad option after some names, as in `a.cfg
        // --chek`, ends the run before a file is changed.
        std::fprintf(stderr, "Error: unknown option '%s'\n", arg);
        print_usage(stderr);
        return EXIT_FAILED;
      }
      continue;
    }
    cmd.files.push_back(arg);
  }
  if (cmd.files.empty()) cmd.files.push_back(kStdinName);
  int status = EXIT_OK;
  // A failure does not stop the run: the files after it are still formatted, and the worst status
  // is kept.
  for (const std::string &name : cmd.files) status = worse(status, format_one(name, cmd.check));
  // Output still buffered is written here, while a failure can yet change the status; left to the
  // exit, it would go unnoticed.
  if (std::fflush(stdout) != 0) {
    std::perror("lumenfmt: cannot write standard output");
    status = worse(status, kFileFailed);
  }
  return status;
}
