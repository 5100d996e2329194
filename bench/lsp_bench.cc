// The language server's figures: the time from a change in a document of
// 10,000 lines to its diagnostics published again (the server in this
// process: the change's message parsed, the text edited, read through the
// core, the diagnostics written as JSON), and the peak memory of lumenls
// holding ten open documents of 1 MB each (the program itself, as an
// editor starts it).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/log.h"
#include "lsp/server.h"

namespace {

using nlohmann::json;

constexpr int kLines = 10000;
constexpr std::size_t kMegabyte = std::size_t{1} << 20;
constexpr int kOpenDocuments = 10;

// A document as users write large ones: blocks over several lines, the
// parameters among comments, every kind of statement; it converts.
std::string document(std::size_t lines_wanted) {
  std::string text = "; a large run\nnphotons 1000000\nngates 5 gate_width 1e-10\ndx 1\nnxvox 100 nyvox 100 nzvox 100\n";
  std::size_t lines = 5;
  const auto add = [&](const std::string &s, int n) {
    text += s;
    lines += static_cast<std::size_t>(n);
  };
  for (int i = 0; i < 126 && lines < lines_wanted; ++i)
    add("tissue {  ; type " + std::to_string(i + 1) + "\n  mus 10\n  mua 0.01\n  g 0.9\n  n 1.37\n}\n", 6);
  for (int i = 0; i < 255 && lines < lines_wanted; ++i)
    add("source {\n  pos [" + std::to_string(i % 100) + " 50 0]\n  dir [0 0 1]\n  rad 0.5\n  na 0.3\n}\n", 6);
  for (int i = 0; i < 255 && lines < lines_wanted; ++i)
    add("detector {\n  pos [" + std::to_string(i % 100) + " 60 0]\n  rad 1\n  na 0.5\n}\n", 5);
  for (int i = 0; lines < lines_wanted; ++i) {
    text += "seed " + std::to_string(i) + "  ; a seed of a sweep\n";
    ++lines;
  }
  return text;
}

std::string notification(const char *method, json params) {
  return json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump();
}

void BM_RepublishAfterAChange(benchmark::State &state) {
  const std::string text = document(kLines);
  std::string last;
  const lsp::Log log;
  lsp::Server server([&](const std::string &body) { last = body; }, log);
  const auto receive = [&](std::string body) { server.receive({lsp::Frame::message, std::move(body)}); };
  receive(json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}}
              .dump());
  const char *uri = "file:///bench/large.cfg";
  receive(notification("textDocument/didOpen",
                       {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}));
  server.run_due(lsp::Clock::time_point::max());
  // The digit of the seed in the middle of the file, changed back and forth.
  const long long line = kLines / 2;
  int version = 1;
  for (auto _ : state) {
    const json at = {{"line", line}, {"character", 5}};
    const json after = {{"line", line}, {"character", 6}};
    receive(notification("textDocument/didChange",
                         {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                          {"contentChanges", {{{"range", {{"start", at}, {"end", after}}},
                                               {"text", version % 2 ? "7" : "3"}}}}}));
    server.run_due(lsp::Clock::time_point::max());
  }
  // What the last change published: the document's diagnostics, all of them.
  const json published = json::parse(last, nullptr, false);
  const bool republished = published.is_object() && published.value("method", "") == "textDocument/publishDiagnostics" &&
                           published["params"].value("version", 0) == version;
  if (!republished) state.SkipWithError("the change was not published");
  state.counters["lines"] = kLines;
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["diagnostics"] = republished ? static_cast<double>(published["params"]["diagnostics"].size()) : -1;
}
BENCHMARK(BM_RepublishAfterAChange)->Unit(benchmark::kMillisecond);

// Writes all of `bytes` to the descriptor.
void write_all(int fd, const std::string &bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The peak resident memory of a process, in kB (VmHWM).
long peak_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void BM_PeakMemoryWithTenDocumentsOfOneMegabyte(benchmark::State &state) {
  const std::string one = document(kLines * 4).substr(0, kMegabyte);
  const std::string text = one.substr(0, one.rfind('\n') + 1);
  long peak = -1, idle = -1;
  for (auto _ : state) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      close(to[1]);
      close(from[0]);
      execl(LUMENLS, LUMENLS, static_cast<char *>(nullptr));
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    // The answers are read as they come, and only their count is kept.
    std::string stream = lsp::frame(
        json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}}
            .dump());
    write_all(to[1], stream);
    lsp::FrameReader reader;
    int diagnostics = 0;
    bool initialized = false;
    char buffer[1 << 16];
    const auto read_until = [&](auto done) {
      while (!done()) {
        const ssize_t n = read(from[0], buffer, sizeof buffer);
        if (n <= 0) return;
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        while (reader.has_next()) {
          const std::string body = reader.next().body;
          if (body.find("publishDiagnostics") != std::string::npos) ++diagnostics;
          else initialized = true;
        }
      }
    };
    read_until([&] { return initialized; });
    idle = peak_kb(pid);
    // Written while the answers are read: a server that publishes the
    // first document's diagnostics before it reads the next waits for the
    // pipe to be read, as this process would wait for it.
    std::thread writer([&] {
      for (int d = 0; d < kOpenDocuments; ++d) {
        const std::string uri = "file:///bench/doc" + std::to_string(d) + ".cfg";
        write_all(to[1], lsp::frame(notification(
                             "textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}})));
      }
    });
    read_until([&] { return diagnostics >= kOpenDocuments; });
    writer.join();
    peak = peak_kb(pid);
    write_all(to[1], lsp::frame(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
                         lsp::frame(R"({"jsonrpc":"2.0","method":"exit"})"));
    close(to[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(from[0]);
  }
  state.counters["documents"] = kOpenDocuments;
  state.counters["document_MB"] = static_cast<double>(text.size()) / static_cast<double>(kMegabyte);
  state.counters["idle_MB"] = static_cast<double>(idle) / 1024.0;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PeakMemoryWithTenDocumentsOfOneMegabyte)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
