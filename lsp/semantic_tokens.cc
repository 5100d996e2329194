// Semantic tokens: keywords, a block's properties, flag names, numbers,
// names, comments, brackets, and what the reading refuses (stray
// characters, words no keyword where one is wanted).
#include <algorithm>

#include "lang/lexmod.h"
#include "lsp/features.h"
#include "lsp/words.h"

namespace lsp {

namespace {

enum Type { kKeyword, kProperty, kEnumMember, kNumber, kString, kComment, kOperator, kErrorType };

// The diagnostics that mark the token they start at as an error.
bool marks_token(const lumen::Diagnostic &d) {
  return d.severity == lumen::Severity::error &&
         (d.code == "syntax-error" || d.code == "unknown-word" || d.code == "unit-after-number" ||
          d.code == "float-for-integer");
}

int type_of(int code) {
  if (code == INTEGER || code == FLOAT) return kNumber;
  if (code == STRING) return kString;
  if (code < NPHOTONS) return kOperator;
  const WordRole role = role_of(code);
  return role == WordRole::property ? kProperty : role == WordRole::flag ? kEnumMember : kKeyword;
}

struct Mark {
  std::size_t begin, end;
  int type;
};

}  // namespace

const std::vector<std::string> &semantic_token_types() {
  // In the order of Type.
  static const std::vector<std::string> kTypes = {"keyword", "property", "enumMember", "number",
                                                  "string",  "comment",  "operator",   "error"};
  return kTypes;
}

std::vector<long long> semantic_tokens(Context &c) {
  const lumen::Lexed &lexed = c.readings.lexed();
  std::vector<std::size_t> error_starts;
  for (const lumen::Diagnostic &d : c.readings.check().diagnostics)
    if (marks_token(d) && d.begin.offset >= 0) error_starts.push_back(static_cast<std::size_t>(d.begin.offset));
  std::sort(error_starts.begin(), error_starts.end());

  std::vector<Mark> marks;
  marks.reserve(lexed.tokens.size() + lexed.comments.size() + lexed.strays.size());
  for (const lumen::Token &t : lexed.tokens) {
    const bool refused = std::binary_search(error_starts.begin(), error_starts.end(), t.span.begin);
    marks.push_back({t.span.begin, t.span.end, refused ? kErrorType : type_of(t.code)});
  }
  for (const lumen::Span &s : lexed.comments) marks.push_back({s.begin, s.end, kComment});
  for (const lumen::Span &s : lexed.strays) marks.push_back({s.begin, s.end, kErrorType});
  std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) { return a.begin < b.begin; });

  std::vector<long long> data;
  data.reserve(5 * marks.size());
  Position last{};
  for (const Mark &m : marks) {
    const Position p = c.document.position(m.begin, c.encoding);
    // A token ends on its line (a lone CR in a comment ends the protocol's line).
    const std::size_t line_end = c.document.line_end(static_cast<std::size_t>(p.line));
    const std::size_t end = std::min(m.end, line_end);
    if (end <= m.begin) continue;
    const long long length = c.document.position(end, c.encoding).character - p.character;
    const long long delta_line = p.line - last.line;
    data.push_back(delta_line);
    data.push_back(delta_line == 0 ? p.character - last.character : p.character);
    data.push_back(length);
    data.push_back(m.type);
    data.push_back(0);
    last = p;
  }
  return data;
}

}  // namespace lsp
