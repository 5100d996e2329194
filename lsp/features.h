// The server's answers about one open document, each from the readings of
// its current text.  Each takes the request's parameters and gives the
// result the protocol defines for it.
#pragma once

#include "lsp/document.h"
#include "lsp/protocol.h"
#include "lsp/readings.h"

namespace lsp {

// What the client said it can take.
struct ClientCapabilities {
  bool snippets = false;              // completion items as snippets
  bool markdown_hover = false;        // hover text in Markdown
  bool markdown_completion = false;   // completion documentation in Markdown
  bool related_information = false;   // diagnostics' related places
};

struct Context {
  const Document &document;
  Readings &readings;
  Encoding encoding;
  const Settings &settings;
  const ClientCapabilities &client;

  json range(std::size_t begin, std::size_t end) const { return range_json(document, begin, end, encoding); }
  std::size_t offset(Position p) const { return document.offset(p, encoding); }
};

// textDocument/publishDiagnostics's diagnostics.
json diagnostics(Context &c);
// One of them, as published (code actions name the diagnostics they fix).
json diagnostic_json(Context &c, const lumen::Diagnostic &d);
// The offset in the text of a place the core gives.
std::size_t offset_of(const Context &c, const lumen::Place &p);
json code_actions(Context &c, const json &params);
json hover(Context &c, const json &params);
json completion(Context &c, const json &params);
json inlay_hints(Context &c, const json &params);
json document_symbols(Context &c);
json folding_ranges(Context &c);
json semantic_tokens(Context &c);
json document_links(Context &c);
json formatting(Context &c, const json &params, bool range);

// The semantic tokens' legend, for the capabilities.
json semantic_tokens_legend();

}  // namespace lsp
