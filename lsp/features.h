// The server's answers about one open document, each from the readings of
// its current text.  Each takes what its request asks (byte offsets in the
// text) and gives its answer in the types below, ranges as byte offsets;
// the protocol's side (lsp/replies.h) reads the requests and writes the
// answers as the protocol defines them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lsp/document.h"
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

  std::size_t offset(Position p) const { return document.offset(p, encoding); }
};

// The offset in the text of a place the core gives.
std::size_t offset_of(const Context &c, const lumen::Place &p);

// Bytes of the text, `begin` to `end`.
struct TextRange {
  std::size_t begin = 0, end = 0;
};

struct TextEdit {
  TextRange range;
  std::string text;
};

struct CodeAction {
  std::string title;
  std::string kind;                          // "quickfix" or "source.fixAll"
  const lumen::Diagnostic *fixes = nullptr;  // a quick fix's diagnostic (preferred)
  std::vector<TextEdit> edits;
};
// The quick fixes of the diagnostics that meet the bytes `from` to `to`
// and the fix of them all, those of the kinds asked for.
std::vector<CodeAction> code_actions(Context &c, std::size_t from, std::size_t to, bool quick_fixes, bool fix_all);

struct Hover {
  std::string text;  // Markdown when the client takes it
  TextRange range;
};
std::optional<Hover> hover(Context &c, std::size_t at);

struct CompletionItem {
  std::string label;
  int kind = 0;  // the protocol's CompletionItemKind
  std::string detail;
  std::optional<std::string> documentation;  // Markdown when the client takes it
  std::string snippet;                       // for a snippet: its text, and
  std::string filter_text;                   // what the typing matches
};
std::vector<CompletionItem> completion(Context &c, std::size_t at);

struct InlayHint {
  std::size_t at = 0;
  std::string label;
  int kind = 0;  // the protocol's InlayHintKind
  std::string tooltip;
};
// The hints between the bytes `from` and `to`.
std::vector<InlayHint> inlay_hints(Context &c, std::size_t from, std::size_t to);

struct Symbol {
  std::string name, detail;
  int kind = 0;  // the protocol's SymbolKind
  TextRange range, selection;
  bool has_children = false;  // a block, with its properties
  std::vector<Symbol> children;
};
std::vector<Symbol> document_symbols(Context &c);

struct Fold {
  long long first_line = 0, last_line = 0;
  const char *kind = "";  // "region" or "comment"
};
std::vector<Fold> folding_ranges(Context &c);

// The protocol's encoding of the tokens: five numbers for each.
std::vector<long long> semantic_tokens(Context &c);
// The names of the types that semantic_tokens numbers, for the legend.
const std::vector<std::string> &semantic_token_types();

struct Link {
  TextRange range;
  std::string target;   // a URI
  std::string tooltip;  // the path
};
std::vector<Link> document_links(Context &c);

struct Formatting {
  bool ok = false;
  std::string reason;  // why not, when not
  std::vector<TextEdit> edits;
};
// lumenfmt's edits; for a range, those that meet the bytes `from` to `to`.
Formatting formatting(Context &c, bool range, std::size_t from, std::size_t to);

}  // namespace lsp
