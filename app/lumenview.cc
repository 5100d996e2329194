// lumenview: draws the geometry of one configuration file as an SVG picture.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/read_config.h"
#include "app/version.h"
#include "model/sim_config.h"
#include "picture/geometry_picture.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kGoOn = -1;  // the command line is sound: draw
constexpr const char *kStdoutName = "-";

void print_usage(FILE *to, const char *program) {
  fprintf(to, "SYNTAX: %s [-o file] config\n", program);
}

void print_help(const char *program) {
  print_usage(stdout, program);
  fputs("Draws the geometry of one configuration file as an SVG picture.\n"
        "  -o file     write the picture to file; '-' or no -o: standard output\n"
        "  -h, --help  print this help\n"
        "  --version   print the name and version\n",
        stdout);
}

struct Command {
  const char *config = nullptr;
  const char *output = kStdoutName;
};

// Result: an exit status, or kGoOn when `cmd` holds what to draw.
int parse_command_line(int argc, char **argv, Command &cmd) {
  const char *program = argv[0] != nullptr ? argv[0] : "lumenview";
  auto wrong = [&](const std::string &message) {
    fprintf(stderr, "Error: %s\n", message.c_str());
    print_usage(stderr, program);
    return kFailure;
  };
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
      print_help(program);
      return kSuccess;
    }
    if (strcmp(arg, "--version") == 0) {
      printf("lumenview %s\n", kToolsetVersion);
      return kSuccess;
    }
    if (strcmp(arg, "-o") == 0) {
      if (i + 1 == argc) return wrong(std::string("missing file name after '") + arg + "'");
      cmd.output = argv[++i];
      continue;
    }
    // A lone "-" is no file name here either: configurations are not read from standard input.
    if (arg[0] == '-') return wrong(std::string("unknown option '") + arg + "'");
    if (cmd.config != nullptr)
      return wrong(std::string("more than one configuration file ('") + cmd.config + "', '" + arg +
                   "')");
    cmd.config = arg;
  }
  if (cmd.config == nullptr) return wrong("no configuration file");
  return kGoOn;
}

// Keeps the original standard output for the picture and sends everything
// else printed there (the reader's notices, warnings and reports) to
// standard error. Result: the descriptor of the picture's stream, or -1.
int divert_stdout() {
  fflush(stdout);
  const int picture = dup(STDOUT_FILENO);
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    // No standard error: the reader's text must still not reach the picture,
    // nor may descriptor 1 be handed out to a file opened later.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0 && null != STDOUT_FILENO) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  // Unbuffered like standard error, so that the two keep their order.
  setvbuf(stdout, nullptr, _IONBF, 0);
  return picture;
}

int write_failed(FILE *out, int error) {
  if (out != nullptr) fclose(out);
  errno = error;
  perror("Can't write output file");
  return kFailure;
}

// Writes the whole document and checks every step of it.
int write_picture(const std::string &svg, const char *name, int picture_fd) {
  const bool to_stdout = strcmp(name, kStdoutName) == 0;
  FILE *out = to_stdout ? (picture_fd >= 0 ? fdopen(picture_fd, "w") : nullptr) : fopen(name, "w");
  if (out == nullptr) return write_failed(nullptr, picture_fd < 0 && to_stdout ? EBADF : errno);
  if (fwrite(svg.data(), 1, svg.size(), out) != svg.size() || fflush(out) != 0 || ferror(out))
    return write_failed(out, errno);
  if (fclose(out) != 0) return write_failed(nullptr, errno);
  return kSuccess;
}

int run(int argc, char **argv) {
  Command cmd;
  const int status = parse_command_line(argc, argv, cmd);
  if (status != kGoOn) return status;

  const int picture_fd = divert_stdout();
  const SimConfig *config = read_config_file(cmd.config);
  if (config == nullptr) return kFailure;
  return write_picture(picture::geometry_picture(*config), cmd.output, picture_fd);
}

}  // namespace

int main(int argc, char **argv) { return run(argc, argv); }
