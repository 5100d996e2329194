// The quick fixes: each diagnostic's edits as a code action of kind
// `quickfix`, and one action that applies every fix of the document.
#include <algorithm>

#include "lsp/features.h"

namespace lsp {

namespace {

struct Fix {
  std::size_t begin, end;
  std::string text;
};

std::string in_backticks(std::string_view s) { return "`" + std::string(s) + "`"; }

std::string title_of(std::string_view text, const Fix &f) {
  const std::string_view old = text.substr(f.begin, f.end - f.begin);
  if (f.begin == f.end) return "Add " + in_backticks(f.text);
  // A blank in place of a stray character keeps the words around it apart.
  if (f.text.find_first_not_of(' ') == std::string::npos) return "Remove " + in_backticks(old);
  return "Write " + in_backticks(f.text) + " for " + in_backticks(old);
}

json text_edit(Context &c, const Fix &f) { return {{"range", c.range(f.begin, f.end)}, {"newText", f.text}}; }

json workspace_edit(Context &c, const std::vector<Fix> &fixes) {
  json edits = json::array();
  for (const Fix &f : fixes) edits.push_back(text_edit(c, f));
  return {{"changes", {{c.document.uri(), std::move(edits)}}}};
}

// Whether the client asked for actions of this kind (`only` lists kinds and
// their parents: "source" takes "source.fixAll").
bool wanted(const json &params, std::string_view kind) {
  const auto context = params.find("context");
  if (context == params.end() || !context->is_object() || !context->contains("only")) return true;
  const json &only = (*context)["only"];
  if (!only.is_array()) return true;
  return std::any_of(only.begin(), only.end(), [kind](const json &k) {
    if (!k.is_string()) return false;
    const std::string &s = k.get_ref<const std::string &>();
    return kind == s || (kind.substr(0, s.size()) == s && kind.size() > s.size() && kind[s.size()] == '.');
  });
}

}  // namespace

json code_actions(Context &c, const json &params) {
  const json &range = member(params, "range");
  std::size_t from = c.offset(position_member(range, "start"));
  std::size_t to = c.offset(position_member(range, "end"));
  if (from > to) std::swap(from, to);
  json actions = json::array();
  std::vector<Fix> all;
  for (const lumen::Diagnostic &d : c.readings.check().diagnostics) {
    std::vector<Fix> fixes;
    for (const lumen::Edit &e : d.fixes) {
      const std::size_t b = offset_of(c, e.begin), en = offset_of(c, e.end);
      fixes.push_back({std::min(b, en), std::max(b, en), e.text});
    }
    if (fixes.empty()) continue;
    all.insert(all.end(), fixes.begin(), fixes.end());
    const std::size_t begin = offset_of(c, d.begin), end = offset_of(c, d.end);
    // The diagnostic's text and the request's range meet (an empty range touches).
    if (end < from || begin > to || !wanted(params, "quickfix")) continue;
    actions.push_back({{"title", title_of(c.document.text(), fixes.front())},
                       {"kind", "quickfix"},
                       {"diagnostics", json::array({diagnostic_json(c, d)})},
                       {"isPreferred", true},
                       {"edit", workspace_edit(c, fixes)}});
  }
  // Every fix, less those that would overlap one before them.
  std::stable_sort(all.begin(), all.end(), [](const Fix &a, const Fix &b) { return a.begin < b.begin; });
  std::vector<Fix> together;
  for (const Fix &f : all)
    if (together.empty() || f.begin >= together.back().end)
      together.push_back(f);
  if (!together.empty() && wanted(params, "source.fixAll")) {
    actions.push_back({{"title", "Fix all: " + std::to_string(together.size()) +
                                     (together.size() == 1 ? " problem" : " problems") + " with a known fix"},
                       {"kind", "source.fixAll"},
                       {"edit", workspace_edit(c, together)}});
  }
  return actions;
}

}  // namespace lsp
