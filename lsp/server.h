// The language server: the protocol's life cycle (initialize, shutdown,
// exit), the open documents and their diagnostics, and the requests about
// them.  It takes frames as the reader makes them from the stream and sends
// whole message bodies; the program around it (lsp/main.cc) moves the bytes
// and keeps the time.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lsp/document.h"
#include "lsp/features.h"
#include "lsp/framing.h"
#include "lsp/log.h"
#include "lsp/protocol.h"
#include "lsp/readings.h"

namespace lsp {

using Clock = std::chrono::steady_clock;

// All open documents together hold at most this many bytes: past it the
// document that would pass it is closed, and the client told.
inline constexpr std::size_t kMaxHeldBytes = std::size_t{1} << 30;
// The longest wait before a changed document's diagnostics are published
// again, however slow its reading.
inline constexpr std::chrono::milliseconds kMaxDebounce{400};

class Server {
 public:
  using Send = std::function<void(const std::string &body)>;
  Server(Send send, const Log &log) : send_(std::move(send)), log_(log) {}

  void receive(Frame frame);
  // Publishes the diagnostics that are due at `now`.
  void run_due(Clock::time_point now);
  // When the next diagnostics are due; Clock::time_point::max() for none.
  Clock::time_point next_due() const;

  // The client closed the stream: the server ends as after `exit`.
  void stream_ended();
  bool exited() const { return exited_; }
  // 0 when `shutdown` came before the end, 1 otherwise.
  int exit_status() const { return shutdown_ ? 0 : 1; }

 private:
  struct Open {
    Open(Document d, const Settings &s) : document(std::move(d)), readings(document, s) {}
    Document document;
    Readings readings;
    bool due = false;
    Clock::time_point due_at;
  };

  // A message's parameters are moved out of it: a document's text is the
  // largest thing the server holds, and is not copied on its way in.
  void dispatch(json message);
  json request(const std::string &method, const json &params);
  void notification(const std::string &method, json &params);

  json initialize(const json &params);
  void did_open(json &params);
  void did_change(json &params);
  void did_close(const json &params);
  void did_change_configuration(const json &params);
  // The open document a request names; a RequestError when none is.
  Open &document_of(const json &params);
  Context context(Open &open);

  void publish(Open &open);
  void schedule(Open &open, Clock::time_point at);
  // Whether the text of `open` may grow by `more` bytes; if not, it is closed.
  bool room_for(const std::string &uri, std::size_t more, std::size_t less);

  void respond(const json &id, json result);
  void respond_error(const json &id, int code, const std::string &message);
  void notify(const char *method, json params);
  void show_message(int type, const std::string &text);

  Send send_;
  const Log &log_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
  Encoding encoding_ = Encoding::utf16;
  ClientCapabilities client_;
  Settings settings_;
  std::map<std::string, std::unique_ptr<Open>> documents_;
  std::size_t held_ = 0;
};

}  // namespace lsp
