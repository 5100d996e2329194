// lumenls: the language server of the configuration language, over standard
// input and output.  Nothing but the protocol goes to standard output; the
// log goes where --log says, if anywhere.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/lumen.h"
#include "lang/exit_status.h"
#include "lsp/framing.h"
#include "lsp/log.h"
#include "lsp/server.h"

namespace {

// A message begun and then silent this long is looked at as it stands
// (FrameReader::quiet).
constexpr int kQuietMs = 1000;
constexpr std::size_t kReadChunk = 1 << 16;

void print_usage(FILE *to) { std::fputs("SYNTAX: lumenls [--log FILE] [--log-level LEVEL]\n", to); }

void print_help() {
  print_usage(stdout);
  std::fputs(
      "The language server of lumenprep's configuration files, over standard input\n"
      "and output (the Language Server Protocol): diagnostics as lumencheck gives\n"
      "them, quick fixes, hover, completion, inlay hints, the outline and formatting.\n"
      "  --log FILE         write a log to FILE ('-': standard error)\n"
      "  --log-level LEVEL  error, info or debug (default info once --log is given;\n"
      "                     alone, the log goes to standard error)\n"
      "  -h, --help         print this help\n"
      "  --version          print the name and version\n",
      stdout);
}

// Loops because write may take only part of the bytes. An interrupted call is tried again; any
// other failure gives false, possibly with part of the message already sent.
bool write_all(const std::string &bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The result is a poll timeout: -1 waits without limit, 0 not at all. Rounding up matters: with
// 0.4 ms left, a timeout cut to 0 would make the loop spin until the time came. The cap keeps the
// value in an int; waking early is harmless, as the loop works the timeout out again.
int milliseconds_until(lsp::Clock::time_point t, lsp::Clock::time_point now) {
  if (t == lsp::Clock::time_point::max()) return -1;
  if (t <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
  return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

// One thread does everything: wait for input or the next due work, feed the reader, hand whole
// frames to the server, then run what is due. The loop ends when the server has exited, output
// fails, input ends or poll fails.
int serve(const lsp::Log &log) {
  bool output_gone = false;
  lsp::Server server([&](const std::string &body) {
    // After one failed write nothing more is sent, since the client could be left in the middle of
    // a frame; the loop condition then ends the loop.
    if (!output_gone && !write_all(lsp::frame(body))) output_gone = true;
  }, log);
  lsp::FrameReader reader;
  std::string chunk(kReadChunk, '\0');
  auto last_input = lsp::Clock::now();
  bool input_ended = false;
  while (!server.exited() && !output_gone) {
    const auto now = lsp::Clock::now();
    int timeout = milliseconds_until(server.next_due(), now);
    // A half-received message must also wake the loop. Silent for 300 ms, it allows a wait of at
    // most 700 ms, less if the server has work due sooner.
    if (reader.mid_message()) {
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_input).count();
      const int quiet_in = idle >= kQuietMs ? 0 : static_cast<int>(kQuietMs - idle);
      timeout = timeout < 0 ? quiet_in : std::min(timeout, quiet_in);
    }
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&in, 1, timeout);
    // An interrupted poll falls through, so due work still runs.
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      const ssize_t n = read(STDIN_FILENO, chunk.data(), chunk.size());
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        // The break waits until the frames below are received, because end() may still queue a
        // last one.
        input_ended = true;
        reader.end();
      } else {
        last_input = lsp::Clock::now();
        reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
      }
    } else if (ready == 0 && reader.mid_message() && lsp::Clock::now() - last_input >= std::chrono::milliseconds(kQuietMs)) {
      reader.quiet();
      // Restarts the quiet period. If the message is still incomplete, the timeout would otherwise
      // be 0 on each pass and the loop would spin.
      last_input = lsp::Clock::now();
    }
    while (reader.has_next() && !server.exited()) server.receive(reader.next());
    if (input_ended) {
      server.stream_ended();
      break;
    }
    // Messages that came together are all taken before the diagnostics.
    pollfd more{STDIN_FILENO, POLLIN, 0};
    // A poll with timeout 0 only asks whether more is there. A closed input counts too, and the
    // next read then finds the end.
    if (ready > 0 && poll(&more, 1, 0) > 0) continue;
    server.run_due(lsp::Clock::now());
  }
  if (output_gone) log.write(lsp::LogLevel::error, "standard output was closed");
  return server.exit_status();
}

// Leaves `level` untouched when the name is unknown. "off" is not accepted, so main can take off
// to mean that no level was given.
bool level_of(const char *name, lsp::LogLevel &level) {
  if (std::strcmp(name, "error") == 0) level = lsp::LogLevel::error;
  else if (std::strcmp(name, "info") == 0) level = lsp::LogLevel::info;
  else if (std::strcmp(name, "debug") == 0) level = lsp::LogLevel::debug;
  else return false;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  const char *log_name = nullptr;
  lsp::LogLevel level = lsp::LogLevel::off;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    // An option that needs a value but comes last fails this test and ends up reported as unknown.
    const bool has_value = i + 1 < argc;
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      print_help();
      return EXIT_OK;
    } else if (std::strcmp(arg, "--version") == 0) {
      std::printf("lumenls %s\n", lumen::version());
      return EXIT_OK;
    } else if (std::strcmp(arg, "--log") == 0 && has_value) {
      log_name = argv[++i];
    } else if (std::strcmp(arg, "--log-level") == 0 && has_value) {
      if (!level_of(argv[++i], level)) {
        std::fprintf(stderr, "Error: unknown log level '%s': error, info or debug\n", argv[i]);
        return EXIT_FAILED;
      }
    } else if (std::strcmp(arg, "--stdio") == 0) {
      // What some clients add: standard input and output are the only way here.
    } else {
      std::fprintf(stderr, "Error: unknown option '%s'\n", arg);
      print_usage(stderr);
      return EXIT_FAILED;
    }
  }
  FILE *log_file = nullptr;
  // A named file is opened for appending, so earlier logs stay. "-", or a level without --log,
  // selects standard error; with neither option log_file stays null and Log writes nothing.
  if (log_name != nullptr && std::strcmp(log_name, "-") != 0) {
    log_file = std::fopen(log_name, "a");
    if (log_file == nullptr) {
      std::fprintf(stderr, "Error: cannot open the log '%s': %s\n", log_name, std::strerror(errno));
      return EXIT_FAILED;
    }
  } else if (log_name != nullptr || level != lsp::LogLevel::off) {
    log_file = stderr;
  }
  // Without this, --log alone would open the file and leave the level at off, which Log::wants
  // refuses.
  if (log_file != nullptr && level == lsp::LogLevel::off) level = lsp::LogLevel::info;
  // A client that goes away is an end of the stream, not a signal.
  signal(SIGPIPE, SIG_IGN);
  const lsp::Log log(log_file, level);
  const int status = serve(log);
  // Closed only after serve has returned, since the server logs through it until then; standard
  // error is not ours to close.
  if (log_file != nullptr && log_file != stderr) std::fclose(log_file);
  return status;
}
