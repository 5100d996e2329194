// The language server fed byte streams.  First input byte: its low bit
// chooses the form of the rest, the other bits the size of the pieces the
// stream arrives in.
//   - a raw stream: the bytes go to the framing as they are, with a pause
//     (the reader's quiet) after each piece that ends in a NUL;
//   - a session over a text: the rest is a configuration, opened, edited
//     and asked about at each of its tokens, every request the server
//     serves, then shut down.
// Whatever comes in, every message out is framed JSON-RPC 2.0, and the
// stream's end ends the server.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/log.h"
#include "lsp/server.h"

namespace {

using nlohmann::json;

// Lines of a session's text asked about, at most: each request reads the
// whole text again.
constexpr std::size_t kAskedLines = 6;

void require(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "server breaks: %s\n", what);
  std::abort();
}

void check_out(const std::string &body) {
  const json m = json::parse(body, nullptr, false);
  require(!m.is_discarded() && m.is_object(), "a message out is a JSON object");
  require(m.value("jsonrpc", "") == "2.0", "a message out is JSON-RPC 2.0");
  require(m.contains("method") || (m.contains("id") && (m.contains("result") != m.contains("error"))),
          "a response has its id and a result or an error");
}

std::string message(const char *method, json params, int id = -1) {
  json m = {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
  if (id >= 0) m["id"] = id;
  return lsp::frame(m.dump(-1, ' ', false, json::error_handler_t::replace));
}

// A whole session over `text`: what an editor sends.
std::string session(const std::string &text) {
  const char *uri = "file:///fuzz/a.cfg";
  const json doc = {{"uri", uri}};
  std::string s = message("initialize", {{"capabilities", {{"general", {{"positionEncodings", {"utf-16"}}}}}}}, 1);
  s += message("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}});
  int id = 2;
  // Positions on a few lines spread through the text: the middle of each
  // and a place past its end.
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  const long long line = static_cast<long long>(starts.size());
  const std::size_t step = starts.size() / kAskedLines + 1;
  for (std::size_t l = 0; l < starts.size(); l += step) {
    const std::size_t length = (l + 1 < starts.size() ? starts[l + 1] : text.size() + 1) - starts[l];
    const json at = {{"line", l}, {"character", length / 2}};
    const json past = {{"line", l}, {"character", length + 3}};
    s += message("textDocument/hover", {{"textDocument", doc}, {"position", at}}, id++);
    s += message("textDocument/completion", {{"textDocument", doc}, {"position", past}}, id++);
    s += message("textDocument/codeAction",
                 {{"textDocument", doc}, {"range", {{"start", at}, {"end", past}}}, {"context", json::object()}}, id++);
  }
  const json all = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", line + 1}, {"character", 0}}}};
  for (const char *method : {"textDocument/documentSymbol", "textDocument/foldingRange",
                             "textDocument/semanticTokens/full", "textDocument/documentLink"})
    s += message(method, {{"textDocument", doc}}, id++);
  s += message("textDocument/inlayHint", {{"textDocument", doc}, {"range", all}}, id++);
  s += message("textDocument/formatting", {{"textDocument", doc}, {"options", json::object()}}, id++);
  s += message("textDocument/rangeFormatting", {{"textDocument", doc}, {"range", all}, {"options", json::object()}}, id++);
  // An edit in the middle of the text, then everything asked again once.
  const json middle = {{"line", line / 2}, {"character", 1}};
  s += message("textDocument/didChange",
               {{"textDocument", {{"uri", uri}, {"version", 2}}},
                {"contentChanges", {{{"range", {{"start", middle}, {"end", middle}}}, {"text", "}\n"}}}}});
  s += message("textDocument/semanticTokens/full", {{"textDocument", doc}}, id++);
  s += message("textDocument/formatting", {{"textDocument", doc}, {"options", json::object()}}, id++);
  s += message("shutdown", json::object(), id++);
  s += message("exit", json::object());
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const bool raw = (data[0] & 1) == 0;
  const std::size_t piece = 1 + (data[0] >> 1) * 97;
  const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
  const std::string stream = raw ? rest : session(rest);

  const lsp::Log log;
  lsp::Server server(check_out, log);
  lsp::FrameReader reader;
  for (std::size_t i = 0; i < stream.size() && !server.exited(); i += piece) {
    const std::string_view chunk = std::string_view(stream).substr(i, piece);
    reader.feed(chunk);
    if (raw && chunk.back() == '\0') reader.quiet();
    while (reader.has_next() && !server.exited()) server.receive(reader.next());
    server.run_due(lsp::Clock::time_point::max());
  }
  reader.end();
  while (reader.has_next() && !server.exited()) server.receive(reader.next());
  server.stream_ended();
  require(server.exited(), "the end of the stream ends the server");
  return 0;
}
