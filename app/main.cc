// lumenprep: converts configuration files into simulator input files.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/stdout_check.h"
#include "core/program_files.h"
#include "core/version.h"
#include "lang/exit_status.h"
#include "output/output_file.h"
#include "output/shown_name.h"
#include "reader/input_limit.h"
#include "reader/out_of_memory.h"

namespace {

constexpr const char *kProgramName = "lumenprep";  // when started without argv[0]

// The usage line, with the program's name as invoked.
void print_usage(const char *program) { printf("SYNTAX: %s [-o file]\n", program); }

// The exact argument --help: the usage line and what the options do.
void print_help(const char *program) {
  print_usage(program);
  fputs("Converts each configuration file into a simulator input file.\n"
        "  -o file    write the configurations after it to file; '-': standard output\n"
        "  -h         print the usage line\n"
        "  --help     print this help\n"
        "  --version  print the name and version\n",
        stdout);
}

bool is_option(const char *arg) { return arg[0] == '-' || arg[0] == '/'; }

int run(int argc, char **argv) {
  const char *program = argc > 0 && argv[0] != nullptr ? argv[0] : kProgramName;
  if (argc < 2) {
    print_usage(program);
    return EXIT_OK;
  }
  const char *output = STDOUT_NAME;  // argv outlives every use: no copy
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    // Only these two exact arguments are read as whole words.
    if (strcmp(arg, "--help") == 0) {
      print_help(program);
      return EXIT_OK;
    }
    if (strcmp(arg, "--version") == 0) {
      printf("lumenprep %s\n", kToolsetVersion);
      return EXIT_OK;
    }
    // The limit holds for the files after it, as -o does.
    if (strcmp(arg, "--max-input") == 0 || strncmp(arg, "--max-input=", 12) == 0) {
      const char *value = arg[11] == '=' ? arg + 12 : i + 1 < argc ? argv[++i] : "";
      unsigned long long bytes = 0;
      if (!parse_max_input(value, bytes)) {
        fprintf(stderr, "Error: '--max-input' takes %s\n", MAX_INPUT_VALUES);
        print_usage(program);
        return EXIT_FAILED;
      }
      set_max_input(bytes);
      continue;
    }
    if (!is_option(arg)) {
      if (lumen::convert_file(arg, output) != EXIT_OK) return EXIT_FAILED;
      continue;
    }
    // Only the letter after the lead character counts: -help is -h.
    const char letter = arg[1];
    if (letter == 'h') {
      print_usage(program);
      return EXIT_OK;
    }
    if (letter == 'o') {
      if (i + 1 == argc) {
        fprintf(stderr, "Error: missing file name after '%s'\n", shown_name(arg).c_str());
        print_usage(program);
        return EXIT_FAILED;
      }
      output = argv[++i];
      continue;
    }
    // A lone "-" or "/" reports its terminating NUL as the letter.
    fprintf(stderr, "Error: unknown flag '%c'\n", letter);
    print_usage(program);
    return EXIT_FAILED;
  }
  return EXIT_OK;
}

}  // namespace

int main(int argc, char **argv) {
  handle_out_of_memory("main()");
  // A file-size limit reached is a write error, reported, its partial file removed.
  std::signal(SIGXFSZ, SIG_IGN);
  return check_stdout(run(argc, argv));
}
