/*
 * Runs the protocol's side of the server: a frame is checked and parsed, dispatched as a request
 * or a notification, and answered through one send function. Notifications change the open
 * documents and mark them due; diagnostics go out later, when the program's loop calls run_due,
 * with next_due telling it how long it may wait. Requests find their document, gather what a
 * feature needs in a Context and return its JSON. `initialize` must come first, and after
 * `shutdown` only `exit` has an effect. The count of held bytes follows each open, change and
 * close, so that the limit on them can be kept.
 */
#include "lsp/server.h"

#include <algorithm>
#include <new>

#include <nlohmann/json.hpp>

#include "core/lumen.h"
#include "lsp/replies.h"

namespace lsp {

namespace {

// The test for an object comes first, so a null or an array simply has no members.
bool has_member(const json &object, const char *name) { return object.is_object() && object.contains(name); }

// The value at the end of a path of members, or null when a step is missing.
const json &at_path(const json &object, std::initializer_list<const char *> path) {
  // Static, because a reference to it is returned. Otherwise the result points into `object`,
  // which must outlive its use.
  static const json kNone;
  const json *at = &object;
  for (const char *name : path) {
    if (!at->is_object()) return kNone;
    const auto it = at->find(name);
    if (it == at->end()) return kNone;
    at = &*it;
  }
  return *at;
}

// A missing, null or non-boolean value counts as false, so a client that leaves a capability out
// does not have it.
bool flag_at(const json &object, std::initializer_list<const char *> path) {
  const json &v = at_path(object, path);
  return v.is_boolean() && v.get<bool>();
}

// Whether the array at the path holds the string `value`.
bool offers(const json &capabilities, std::initializer_list<const char *> path, const char *value) {
  const json &at = at_path(capabilities, path);
  return at.is_array() &&
         std::any_of(at.begin(), at.end(), [value](const json &v) { return v.is_string() && v.get<std::string>() == value; });
}

// The protocol's encoding the client offers first among those served;
// UTF-16 when it offers none (the protocol's default).
Encoding chosen_encoding(const json &capabilities) {
  const json *offered = &at_path(capabilities, {"general", "positionEncodings"});
  if (!offered->is_array()) return Encoding::utf16;
  // UTF-8 is what the core counts in: no conversion at all.
  for (const json &e : *offered)
    if (e == "utf-8") return Encoding::utf8;
  // The client's order does not matter: ["utf-16", "utf-32"] gives UTF-32, and adding "utf-8"
  // anywhere in the list gives UTF-8.
  for (const json &e : *offered)
    if (e == "utf-32") return Encoding::utf32;
  return Encoding::utf16;
}

// Rounds up to whole units of 2^20 bytes: 1 byte gives "1 MB", 1048576 bytes still "1 MB", and
// 1048577 bytes "2 MB".
std::string megabytes(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

}  // namespace

void Server::receive(Frame frame) {
  // The errors sent from here carry a null id, since no id has been read from the message at this
  // point.
  switch (frame.kind) {
    case Frame::bad_header:
      log_.write(LogLevel::error, "bad header: " + frame.body);
      respond_error(nullptr, kParseError, frame.body);
      return;
    case Frame::too_large:
      respond_error(nullptr, kInvalidRequest,
                    "a message of more than " + megabytes(kMaxBodySize) + " was passed over unread");
      return;
    case Frame::message:
      break;
  }
  // The depth is measured on the raw bytes before a JSON tree is built, so a message that nests
  // too deep is refused without being parsed.
  bool too_deep = false;
  const std::size_t end = json_value_end(frame.body, too_deep);
  if (too_deep) {
    respond_error(nullptr, kParseError, "the message nests deeper than " + std::to_string(kMaxNesting) + " levels");
    return;
  }
  // With exceptions turned off, a failed parse comes back as a discarded value, which is tested
  // next together with the scan's own result.
  json message = json::parse(frame.body, nullptr, false);
  if (end == std::string::npos || message.is_discarded()) {
    log_.write(LogLevel::error, "not JSON: " + frame.body.substr(0, 200));
    respond_error(nullptr, kParseError, "the message is not JSON");
    return;
  }
  // The tree now holds its own copy of the strings. Freeing the raw body first keeps a large
  // document from being held twice while the message is handled.
  frame.body.clear();
  frame.body.shrink_to_fit();
  dispatch(std::move(message));
}

void Server::dispatch(json message) {
  if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
    // A response to nothing the server asked: passed over; anything else is no request.
    if (message.is_object() && (message.contains("result") || message.contains("error"))) return;
    respond_error(message.is_object() && message.contains("id") ? message["id"] : json(nullptr), kInvalidRequest,
                  "a message needs a `method`");
    return;
  }
  const std::string method = message["method"].get<std::string>();
  // Only the `params` member is moved out, so `id` can still be read from the message below.
  json params = message.contains("params") ? std::move(message["params"]) : json::object();
  // The presence of `id` alone makes a request. A notification gets no response, so its failures
  // go to the log and nowhere else.
  const bool is_request = message.contains("id");
  if (!is_request) {
    if (log_.wants(LogLevel::debug)) log_.write(LogLevel::debug, "notification " + method);
    try {
      notification(method, params);
    } catch (const RequestError &e) {
      log_.write(LogLevel::error, method + ": " + e.message);
    } catch (const json::exception &e) {
      log_.write(LogLevel::error, method + ": " + e.what());
    } catch (const std::bad_alloc &) {
      log_.write(LogLevel::error, method + ": out of memory");
    }
    return;
  }
  const json &id = message["id"];
  // A null or fractional id is refused, and the error goes out with a null id because the given
  // one cannot be echoed.
  if (!id.is_string() && !id.is_number_integer()) {
    respond_error(nullptr, kInvalidRequest, "a request's `id` is an integer or a string");
    return;
  }
  if (log_.wants(LogLevel::debug)) log_.write(LogLevel::debug, "request " + method);
  // The handler finishes before respond is called, so when it throws, the error is the request's
  // answer. JSON exceptions are taken as bad parameters, since they arise when a member has
  // another type than the code reads.
  try {
    if (!initialized_ && method != "initialize")
      throw RequestError{kServerNotInitialized, "the server takes requests after `initialize`"};
    if (shutdown_) throw RequestError{kInvalidRequest, "the server is shut down: only `exit` is left"};
    respond(id, request(method, params));
  } catch (const RequestError &e) {
    respond_error(id, e.code, e.message);
  } catch (const json::exception &e) {
    respond_error(id, kInvalidParams, e.what());
  } catch (const std::bad_alloc &) {
    respond_error(id, kInternalError, "out of memory");
  }
}

json Server::request(const std::string &method, const json &params) {
  if (method == "initialize") return initialize(params);
  if (method == "shutdown") {
    // `exited_` stays false: the program goes on until `exit` or the end of the stream, and
    // exit_status then gives 0.
    shutdown_ = true;
    return nullptr;
  }
  static const std::map<std::string, json (*)(Context &, const json &)> kFeatures = {
      {"textDocument/hover", hover_reply},
      {"textDocument/completion", completion_reply},
      {"textDocument/codeAction", code_actions_reply},
      {"textDocument/inlayHint", inlay_hints_reply},
      {"textDocument/documentSymbol", document_symbols_reply},
      {"textDocument/foldingRange", folding_ranges_reply},
      {"textDocument/semanticTokens/full", semantic_tokens_reply},
      {"textDocument/documentLink", document_links_reply},
      {"textDocument/formatting", formatting_reply},
      {"textDocument/rangeFormatting", range_formatting_reply},
  };
  // The method is looked up before the document, so an unknown method is reported as such even
  // when its parameters name nothing open.
  const auto it = kFeatures.find(method);
  if (it == kFeatures.end()) throw RequestError{kMethodNotFound, "no method `" + method + "` here"};
  Open &open = document_of(params);
  // Tested before a Context is made, so that no feature starts a reading of a text past the size
  // limit.
  if (open.readings.too_large()) {
    // Nothing is read of it: empty answers.
    if (method == "textDocument/hover") return nullptr;
    if (method == "textDocument/semanticTokens/full") return {{"data", json::array()}};
    return json::array();
  }
  Context c = context(open);
  return it->second(c, params);
}

void Server::notification(const std::string &method, json &params) {
  // Taken in any state, even before `initialize`; the exit status then tells whether `shutdown`
  // came first.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Dropped without a word: a notification has no response that could carry an error.
  if (!initialized_ || shutdown_) return;
  if (method == "textDocument/didOpen") did_open(params);
  else if (method == "textDocument/didChange") did_change(params);
  else if (method == "textDocument/didClose") did_close(params);
  else if (method == "textDocument/didSave") schedule(document_of(params), Clock::now());
  else if (method == "workspace/didChangeConfiguration") did_change_configuration(params);
  // Everything else ($/cancelRequest, initialized, ...) asks nothing of this server.
}

json Server::initialize(const json &params) {
  if (initialized_) throw RequestError{kInvalidRequest, "`initialize` came twice"};
  if (!params.is_object()) throw RequestError{kInvalidParams, "`initialize` takes an object"};
  // An absent member becomes an empty object, and the lookups below then find nothing: UTF-16
  // positions, plain text, no snippets.
  const json capabilities = params.value("capabilities", json::object());
  encoding_ = chosen_encoding(capabilities);
  client_.snippets = flag_at(capabilities, {"textDocument", "completion", "completionItem", "snippetSupport"});
  client_.markdown_hover = offers(capabilities, {"textDocument", "hover", "contentFormat"}, "markdown");
  client_.markdown_completion =
      offers(capabilities, {"textDocument", "completion", "completionItem", "documentationFormat"}, "markdown");
  client_.related_information = flag_at(capabilities, {"textDocument", "publishDiagnostics", "relatedInformation"});
  if (has_member(params, "initializationOptions")) apply_settings(params["initializationOptions"], settings_);
  // Set only once the parameters have been read. If one of the steps above throws, the server
  // still counts as not initialized and takes another `initialize`.
  initialized_ = true;
  log_.write(LogLevel::info, std::string("initialized; positions in ") + encoding_name(encoding_));

  // In the protocol, 2 means incremental changes, which did_change applies by range. A save needs
  // no text, since it only schedules another publication.
  json sync = {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}};
  return {
      {"capabilities",
       {
           {"positionEncoding", encoding_name(encoding_)},
           {"textDocumentSync", sync},
           {"hoverProvider", true},
           {"completionProvider", {{"resolveProvider", false}, {"triggerCharacters", json::array()}}},
           {"codeActionProvider", {{"codeActionKinds", {"quickfix", "source.fixAll"}}}},
           {"documentFormattingProvider", true},
           {"documentRangeFormattingProvider", true},
           {"documentSymbolProvider", true},
           {"foldingRangeProvider", true},
           {"semanticTokensProvider", {{"legend", semantic_tokens_legend()}, {"full", true}, {"range", false}}},
           {"inlayHintProvider", true},
           {"documentLinkProvider", {{"resolveProvider", false}}},
       }},
      {"serverInfo", {{"name", "lumenls"}, {"version", lumen::version()}}},
  };
}

bool Server::room_for(const std::string &uri, std::size_t more, std::size_t less) {
  // `less` is part of `held_`, so subtracting it first cannot wrap. With 1000 bytes held,
  // replacing 200 by 300 asks for 1100; exactly the limit still fits. This only checks and tells
  // the client: the callers close the document and update `held_`.
  if (held_ - less + more <= kMaxHeldBytes) return true;
  show_message(1, "lumenls: " + uri + " is closed here: the open documents would hold more than " +
                      megabytes(kMaxHeldBytes));
  return false;
}

void Server::did_open(json &params) {
  const std::string uri = string_member(member(params, "textDocument"), "uri");
  // On a mutable object, operator[] adds a missing member as null, so an absent `text` fails the
  // string test below. The string is then moved out, which leaves the URI in `params` for
  // did_close.
  json &text_value = params["textDocument"]["text"];
  if (!text_value.is_string()) throw RequestError{kInvalidParams, "`text` is not a string"};
  std::string text = std::move(text_value.get_ref<std::string &>());
  const json &item = params["textDocument"];
  const auto it = documents_.find(uri);
  // A second open of the same URI replaces the first, so the old text's bytes are taken off in the
  // check and in the count.
  const std::size_t before = it != documents_.end() ? it->second->document.text().size() : 0;
  if (!room_for(uri, text.size(), before)) {
    if (it != documents_.end()) did_close(params);
    return;
  }
  const long long version = item.contains("version") && item["version"].is_number_integer() ? item["version"].get<long long>() : 0;
  // Built before `held_` and the map change, so a failure here leaves an earlier document of this
  // URI and its count as they were.
  auto open = std::make_unique<Open>(Document(uri, std::move(text), version), settings_);
  // The size is asked of the document, since `text` has been moved from.
  held_ = held_ - before + open->document.text().size();
  Open &o = *open;
  documents_[uri] = std::move(open);
  schedule(o, Clock::now());
}

void Server::did_change(json &params) {
  Open &open = document_of(params);
  Document &d = open.document;
  const json &changes = member(params, "contentChanges");
  if (!changes.is_array()) throw RequestError{kInvalidParams, "`contentChanges` is not an array"};
  // The changes apply one after another: each range refers to the text as the changes before it
  // left it, so offsets cannot be worked out ahead of the loop.
  for (const json &change : changes) {
    const json &new_text = member(change, "text");
    if (!new_text.is_string()) throw RequestError{kInvalidParams, "`text` is not a string"};
    const std::string &text = new_text.get_ref<const std::string &>();
    const std::size_t before = d.text().size();
    // Without a range, the whole text.
    std::size_t from = 0, to = before;
    if (has_member(change, "range")) {
      const json &range = change["range"];
      from = d.offset(position_member(range, "start"), encoding_);
      to = d.offset(position_member(range, "end"), encoding_);
      // Keeps `to - from` from wrapping around, both being unsigned.
      if (from > to) std::swap(from, to);
    }
    if (!room_for(d.uri(), text.size(), to - from)) {
      // The URI is copied first because did_close destroys the Open that `open` and `d` refer to.
      // Nothing may touch either afterwards, hence the return, which also drops the remaining
      // changes.
      const std::string uri = d.uri();
      did_close(json{{"textDocument", {{"uri", uri}}}});
      return;
    }
    d.replace_bytes(from, to, text);
    // Brought up to date within the loop so that the next change is checked against the true
    // total. With 500 held and a text of 100 bytes, replacing 10 by 4 leaves 94, and 500 - 100 +
    // 94 = 494.
    held_ = held_ - before + d.text().size();
  }
  const json &item = params["textDocument"];
  // A missing version leaves the old one, which publish sends with the diagnostics.
  if (item.contains("version") && item["version"].is_number_integer()) d.set_version(item["version"].get<long long>());
  // What was read from the old text no longer holds; the next request or publication reads the new
  // one.
  open.readings.forget();
  // As long as a reading takes, at most kMaxDebounce: a fast reading is
  // published at once, a slow one waits for the typing to pause.
  const auto wait = std::min<Clock::duration>(open.readings.check_time(), kMaxDebounce);
  // Each change moves the due time on. With a reading time of 30 ms the diagnostics are due 30 ms
  // after the latest change; with 2 s, after 400 ms.
  schedule(open, Clock::now() + wait);
}

void Server::did_close(const json &params) {
  const std::string uri = string_member(member(params, "textDocument"), "uri");
  const auto it = documents_.find(uri);
  // Closing what is not open does nothing, so `held_` is never reduced twice for one text.
  if (it == documents_.end()) return;
  // Must come before the erase, which destroys the text whose size is read.
  held_ -= it->second->document.text().size();
  documents_.erase(it);
  // The client keeps the diagnostics last published for a URI, so an empty list is sent to clear
  // them.
  notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

void Server::did_change_configuration(const json &params) {
  if (has_member(params, "settings")) apply_settings(params["settings"], settings_);
  // Settings bear on what a reading reports, so each open document is read anew, even when the
  // message carried no settings.
  for (auto &[uri, open] : documents_) {
    open->readings.forget();
    schedule(*open, Clock::now());
  }
}

// The reference holds until the document is closed or opened again, as either destroys the Open
// behind it.
Server::Open &Server::document_of(const json &params) {
  const std::string uri = string_member(member(params, "textDocument"), "uri");
  const auto it = documents_.find(uri);
  if (it == documents_.end()) throw RequestError{kInvalidParams, "the document " + uri + " is not open"};
  return *it->second;
}

Context Server::context(Open &open) { return {open.document, open.readings, encoding_, settings_, client_}; }

// Only notes the time. A document has one due time, and a later call replaces it, which is how
// steady typing keeps putting a publication off.
void Server::schedule(Open &open, Clock::time_point at) {
  open.due = true;
  open.due_at = at;
}

// The result may lie in the past, which means that run_due has work at once.
Clock::time_point Server::next_due() const {
  Clock::time_point next = Clock::time_point::max();
  for (const auto &[uri, open] : documents_)
    if (open->due) next = std::min(next, open->due_at);
  return next;
}

void Server::run_due(Clock::time_point now) {
  for (auto &[uri, open] : documents_) {
    if (!open->due || open->due_at > now) continue;
    // Cleared before publishing, so that a document that runs out of memory is not tried again on
    // each call; it waits for its next schedule. The other documents still get their turn.
    open->due = false;
    try {
      publish(*open);
    } catch (const std::bad_alloc &) {
      log_.write(LogLevel::error, uri + ": out of memory while reading it");
    }
  }
}

void Server::publish(Open &open) {
  json list;
  if (open.readings.too_large()) {
    // Both positions are the default one, so the note sits as an empty range at the very start of
    // the document.
    list = json::array({{{"range", {{"start", position_json({})}, {"end", position_json({})}}},
                         {"severity", kInformation},
                         {"source", "lumencheck"},
                         {"message", "this document of " + megabytes(open.document.text().size()) +
                                         " is beyond the " + megabytes(settings_.max_document_size) +
                                         " the server reads (setting maxDocumentSize): run lumencheck on the file"}}});
  } else {
    Context c = context(open);
    list = diagnostics(c);
  }
  // The version tells the client which state of the text the diagnostics belong to.
  notify("textDocument/publishDiagnostics",
         {{"uri", open.document.uri()}, {"version", open.document.version()}, {"diagnostics", std::move(list)}});
}

// `shutdown_` is left alone, so a stream that ends without a `shutdown` gives exit status 1.
void Server::stream_ended() { exited_ = true; }

void Server::respond(const json &id, json result) {
  // The `replace` handler puts U+FFFD where a string is not valid UTF-8. By default dump would
  // throw there, and a document's text may hold such bytes.
  send_(json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}.dump(-1, ' ', false,
                                                                                  json::error_handler_t::replace));
}

void Server::respond_error(const json &id, int code, const std::string &message) {
  send_(json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}.dump(
      -1, ' ', false, json::error_handler_t::replace));
}

void Server::notify(const char *method, json params) {
  send_(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump(
      -1, ' ', false, json::error_handler_t::replace));
}

void Server::show_message(int type, const std::string &text) {
  // Logged as an error whatever `type` says; the type only tells the client how to show the
  // message.
  log_.write(LogLevel::error, text);
  notify("window/showMessage", {{"type", type}, {"message", text}});
}

}  // namespace lsp
