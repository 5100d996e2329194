// The requests about an open document as the protocol has them: the
// positions and ranges they give read into offsets of the text, and each
// feature's answer written as the protocol's result.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "lsp/protocol.h"
#include "lsp/replies.h"

namespace lsp {

namespace {

// The Context carries the encoding agreed at `initialize`, so the ranges sent back count
// characters as the client does.
json range_of(Context &c, TextRange r) { return range_json(c.document, r.begin, r.end, c.encoding); }

// Text to show, in Markdown or plain.
json markup(std::string text, bool markdown) {
  return {{"kind", markdown ? "markdown" : "plaintext"}, {"value", std::move(text)}};
}

json edits_json(Context &c, const std::vector<TextEdit> &edits) {
  json out = json::array();
  for (const TextEdit &e : edits) out.push_back({{"range", range_of(c, e.range)}, {"newText", e.text}});
  return out;
}

// A request's `range`, as offsets.
TextRange range_member(Context &c, const json &params) {
  const json &range = member(params, "range");
  const std::size_t from = c.offset(position_member(range, "start"));
  return {from, c.offset(position_member(range, "end"))};
}

// Whether the client asked for actions of this kind (`only` lists kinds and
// their parents: "source" takes "source.fixAll").
bool wanted(const json &params, std::string_view kind) {
  const auto context = params.find("context");
  // With no `only`, or one that is not an array, any kind is wanted. An empty array wants nothing,
  // since any_of finds no match in it.
  if (context == params.end() || !context->is_object() || !context->contains("only")) return true;
  const json &only = (*context)["only"];
  if (!only.is_array()) return true;
  return std::any_of(only.begin(), only.end(), [kind](const json &k) {
    if (!k.is_string()) return false;
    const std::string &s = k.get_ref<const std::string &>();
    // The dot keeps the match to whole parts of a kind: "source.fix" begins "source.fixAll" too,
    // but the character after it is 'A', so it does not match.
    return kind == s || (kind.substr(0, s.size()) == s && kind.size() > s.size() && kind[s.size()] == '.');
  });
}

json symbol_json(Context &c, const Symbol &s) {
  json out = {{"name", s.name},
              {"detail", s.detail},
              {"kind", s.kind},
              {"range", range_of(c, s.range)},
              {"selectionRange", range_of(c, s.selection)}};
  // The flag decides, not the number of children: a symbol that may have children but has none
  // gets an empty array. The recursion goes as deep as the symbols nest.
  if (s.has_children) {
    json children = json::array();
    for (const Symbol &child : s.children) children.push_back(symbol_json(c, child));
    out["children"] = std::move(children);
  }
  return out;
}

// A refusal is thrown, not returned: Server::dispatch turns the RequestError into the error
// response, so the client never takes it for a text that needs no edits.
json formatting_of(Context &c, bool range, TextRange r) {
  const Formatting f = formatting(c, range, r.begin, r.end);
  // Left as it is: the client shows why.
  if (!f.ok) throw RequestError{kRequestFailed, "not formatted: " + f.reason};
  return edits_json(c, f.edits);
}

}  // namespace

// With nothing to tell at the position, the result is null, which the protocol allows for a hover.
json hover_reply(Context &c, const json &params) {
  std::optional<Hover> h = hover(c, c.offset(position_member(params, "position")));
  if (!h) return nullptr;
  return {{"contents", markup(std::move(h->text), c.client.markdown_hover)}, {"range", range_of(c, h->range)}};
}

json completion_reply(Context &c, const json &params) {
  json items = json::array();
  for (CompletionItem &i : completion(c, c.offset(position_member(params, "position")))) {
    json item = {{"label", std::move(i.label)}, {"kind", i.kind}};
    if (!i.detail.empty()) item["detail"] = std::move(i.detail);
    if (i.documentation) item["documentation"] = markup(std::move(*i.documentation), c.client.markdown_completion);
    // Without a snippet the client inserts the label itself. With one, 2 is the protocol's number
    // for the snippet format, and `filterText` is what the client matches the typing against in
    // place of the label.
    if (!i.snippet.empty()) {
      item["filterText"] = std::move(i.filter_text);
      item["insertTextFormat"] = 2;
      item["insertText"] = std::move(i.snippet);
    }
    items.push_back(std::move(item));
  }
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

json code_actions_reply(Context &c, const json &params) {
  const TextRange r = range_member(c, params);
  json actions = json::array();
  // Each kind is asked about separately: `only` of ["quickfix"] passes true and then false, which
  // leaves the fix-all out.
  for (const CodeAction &a : code_actions(c, r.begin, r.end, wanted(params, "quickfix"), wanted(params, "source.fixAll"))) {
    // The document's URI is a key here: `changes` is an object from URIs to lists of edits.
    json action = {{"title", a.title},
                   {"kind", a.kind},
                   {"edit", {{"changes", {{c.document.uri(), edits_json(c, a.edits)}}}}}};
    // Only an action tied to a diagnostic names it and is marked preferred; `fixes` is null for
    // the others.
    if (a.fixes != nullptr) {
      action["diagnostics"] = json::array({diagnostic_json(c, *a.fixes)});
      action["isPreferred"] = true;
    }
    actions.push_back(std::move(action));
  }
  return actions;
}

json inlay_hints_reply(Context &c, const json &params) {
  const TextRange r = range_member(c, params);
  json out = json::array();
  for (InlayHint &h : inlay_hints(c, r.begin, r.end))
    out.push_back({{"position", position_json(c.document.position(h.at, c.encoding))},
                   {"label", std::move(h.label)},
                   {"kind", h.kind},
                   {"paddingLeft", true},
                   {"tooltip", std::move(h.tooltip)}});
  return out;
}

// The parameters go unused because Server::request has already found the document they name and
// put it in the Context.
json document_symbols_reply(Context &c, const json &) {
  json out = json::array();
  for (const Symbol &s : document_symbols(c)) out.push_back(symbol_json(c, s));
  return out;
}

json folding_ranges_reply(Context &c, const json &) {
  json out = json::array();
  for (const Fold &f : folding_ranges(c))
    out.push_back({{"startLine", f.first_line}, {"endLine", f.last_line}, {"kind", f.kind}});
  return out;
}

json semantic_tokens_reply(Context &c, const json &) { return {{"data", semantic_tokens(c)}}; }

// The type numbers in the tokens' data are indices into `tokenTypes`, so both must keep one order.
// No modifiers are declared, which fits the 0 that ends each token's five numbers.
json semantic_tokens_legend() {
  return {{"tokenTypes", semantic_token_types()}, {"tokenModifiers", json::array()}};
}

json document_links_reply(Context &c, const json &) {
  json links = json::array();
  for (Link &l : document_links(c))
    links.push_back({{"range", range_of(c, l.range)}, {"target", std::move(l.target)}, {"tooltip", std::move(l.tooltip)}});
  return links;
}

// The whole text is the span from 0 to its size, given with the range flag off.
json formatting_reply(Context &c, const json &) { return formatting_of(c, false, {0, c.document.text().size()}); }

json range_formatting_reply(Context &c, const json &params) { return formatting_of(c, true, range_member(c, params)); }

}  // namespace lsp
