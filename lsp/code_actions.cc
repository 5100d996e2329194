// The quick fixes: each diagnostic's edits as a code action of kind
// `quickfix`, and one action that applies every fix of the document.
#include <algorithm>

#include "lsp/features.h"

namespace lsp {

namespace {

std::string in_backticks(std::string_view s) { return "`" + std::string(s) + "`"; }

std::string title_of(std::string_view text, const TextEdit &f) {
  const std::string_view old = text.substr(f.range.begin, f.range.end - f.range.begin);
  if (f.range.begin == f.range.end) return "Add " + in_backticks(f.text);
  // A blank in place of a stray character keeps the words around it apart.
  if (f.text.find_first_not_of(' ') == std::string::npos) return "Remove " + in_backticks(old);
  return "Write " + in_backticks(f.text) + " for " + in_backticks(old);
}

}  // namespace

std::vector<CodeAction> code_actions(Context &c, std::size_t from, std::size_t to, bool quick_fixes, bool fix_all) {
  if (from > to) std::swap(from, to);
  std::vector<CodeAction> actions;
  std::vector<TextEdit> all;
  for (const lumen::Diagnostic &d : c.readings.check().diagnostics) {
    std::vector<TextEdit> fixes;
    for (const lumen::Edit &e : d.fixes) {
      const std::size_t b = offset_of(c, e.begin), en = offset_of(c, e.end);
      fixes.push_back({{std::min(b, en), std::max(b, en)}, e.text});
    }
    if (fixes.empty()) continue;
    all.insert(all.end(), fixes.begin(), fixes.end());
    const std::size_t begin = offset_of(c, d.begin), end = offset_of(c, d.end);
    // The diagnostic's text and the request's range meet (an empty range touches).
    if (end < from || begin > to || !quick_fixes) continue;
    std::string title = title_of(c.document.text(), fixes.front());
    actions.push_back({std::move(title), "quickfix", &d, std::move(fixes)});
  }
  // Every fix, less those that would overlap one before them.
  std::stable_sort(all.begin(), all.end(), [](const TextEdit &a, const TextEdit &b) { return a.range.begin < b.range.begin; });
  std::vector<TextEdit> together;
  for (const TextEdit &f : all)
    if (together.empty() || f.range.begin >= together.back().range.end)
      together.push_back(f);
  if (!together.empty() && fix_all) {
    actions.push_back({"Fix all: " + std::to_string(together.size()) +
                           (together.size() == 1 ? " problem" : " problems") + " with a known fix",
                       "source.fixAll", nullptr, std::move(together)});
  }
  return actions;
}

}  // namespace lsp
