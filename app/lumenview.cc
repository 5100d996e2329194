// lumenview: draws the geometry of one configuration file as an SVG picture.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/stdout_check.h"
#include "core/program_files.h"
#include "core/version.h"
#include "lang/exit_status.h"
#include "output/output_file.h"
#include "output/shown_name.h"
#include "reader/file_kind.h"
#include "reader/input_limit.h"
#include "reader/out_of_memory.h"

namespace {

constexpr int kGoOn = -1;  // the command line is sound: draw

void print_usage(FILE *to, const char *program) {
  fprintf(to, "SYNTAX: %s [-o file] config\n", program);
}

void print_help(const char *program) {
  print_usage(stdout, program);
  fputs("Draws the geometry of one configuration file as an SVG picture.\n"
        "  -o file     write the picture to file; '-' or no -o: standard output\n"
        "  --max-input SIZE\n"
        "              refuse a configuration file of more than SIZE bytes\n"
        "              (suffix K, M or G: KiB, MiB, GiB; default 1G)\n"
        "  -h, --help  print this help\n"
        "  --version   print the name and version\n"
        "  --          end of the options: what follows is a file name\n",
        stdout);
}

struct Command {
  const char *config = nullptr;
  const char *output = STDOUT_NAME;
};

// Result: an exit status, or kGoOn when `cmd` holds what to draw.
int parse_command_line(int argc, char **argv, Command &cmd) {
  const AllocatingIn allocating("parse_command_line()");
  const char *program = argv[0] != nullptr ? argv[0] : "lumenview";
  auto wrong = [&](const std::string &message) {
    fprintf(stderr, "Error: %s\n", message.c_str());
    print_usage(stderr, program);
    return EXIT_FAILED;
  };
  bool options_end = false;  // after "--" every argument is a file name, "-" included
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (!options_end) {
      if (strcmp(arg, "--") == 0) {
        options_end = true;
        continue;
      }
      if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
        print_help(program);
        return EXIT_OK;
      }
      if (strcmp(arg, "--version") == 0) {
        printf("lumenview %s\n", kToolsetVersion);
        return EXIT_OK;
      }
      if (strcmp(arg, "-o") == 0) {
        if (i + 1 == argc) return wrong(std::string("missing file name after '") + arg + "'");
        cmd.output = argv[++i];
        continue;
      }
      if (strcmp(arg, "--max-input") == 0 || strncmp(arg, "--max-input=", 12) == 0) {
        const char *value = arg[11] == '=' ? arg + 12 : i + 1 < argc ? argv[++i] : "";
        unsigned long long bytes = 0;
        if (!parse_max_input(value, bytes)) return wrong(std::string("'--max-input' takes ") + MAX_INPUT_VALUES);
        set_max_input(bytes);
        continue;
      }
      // A lone "-" is no file name here either: configurations are not read from standard input.
      if (arg[0] == '-') return wrong("unknown option '" + shown_name(arg) + "'");
    }
    if (cmd.config != nullptr)
      return wrong("more than one configuration file ('" + shown_name(cmd.config) + "', '" + shown_name(arg) +
                   "')");
    cmd.config = arg;
  }
  if (cmd.config == nullptr) return wrong("no configuration file");
  return kGoOn;
}

// Opens standard input and standard error on /dev/null when they are
// closed, so that no file opened later takes their place: with standard
// error closed, the copy of standard output kept for the picture would
// otherwise become descriptor 2, and the notices sent there would land in
// the picture. A closed standard output stays closed: the picture then
// cannot be written, and that is reported.
void open_missing_descriptors() {
  for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

// Keeps the original standard output for the picture and sends everything
// else printed there (the reader's notices, warnings and reports) to
// standard error. Result: the descriptor of the picture's stream, -1 when
// standard output was closed, or -2 when nothing could be diverted.
int divert_stdout() {
  fflush(stdout);
  const int picture = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    if (picture >= 0) close(picture);
    return -2;
  }
  // Unbuffered like standard error, so that the two keep their order.
  setvbuf(stdout, nullptr, _IONBF, 0);
  return picture;
}

// Writes the whole document and checks every step of it.
int write_picture(const std::string &svg, const char *name, int picture_fd) {
  const bool to_stdout = strcmp(name, STDOUT_NAME) == 0;
  OutputFile file(name, to_stdout && picture_fd >= 0 ? fdopen(picture_fd, "w") : nullptr);
  if (file.stream() != nullptr && fwrite(svg.data(), 1, svg.size(), file.stream()) != svg.size())
    file.write_failed();
  return file.finish();
}

int run(int argc, char **argv) {
  open_missing_descriptors();
  Command cmd;
  const int status = parse_command_line(argc, argv, cmd);
  // Standard output is still the caller's here; later it holds the picture
  // alone, which write_picture checks.
  if (status != kGoOn) return check_stdout(status);

  const int picture_fd = divert_stdout();
  if (picture_fd == -2) {
    perror("Can't write output file");
    return EXIT_FAILED;
  }
  // Read as it would be, a directory would end the run as a failed read.
  if (const char *kind = textless_kind(cmd.config)) {
    fprintf(stderr, "Can't open file \"%s\": it is %s, not a configuration file\n", shown_name(cmd.config).c_str(),
            kind);
    return EXIT_FAILED;
  }
  std::string svg;
  if (lumen::draw_file(cmd.config, svg) != EXIT_OK) return EXIT_FAILED;
  return write_picture(svg, cmd.output, picture_fd);
}

}  // namespace

int main(int argc, char **argv) {
  handle_out_of_memory("main()");
  // A file-size limit reached is a write error, reported, its partial file removed.
  std::signal(SIGXFSZ, SIG_IGN);
  return run(argc, argv);
}
