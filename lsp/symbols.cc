// The outline (document symbols: the parameters, flags and blocks by the
// index they register, with their properties) and the folding ranges
// (blocks and runs of comment lines).
#include "lang/lexmod.h"
#include "lsp/features.h"
#include "lsp/outline.h"
#include "lsp/values.h"
#include "lsp/words.h"

namespace lsp {

namespace {

// The protocol's kinds of symbols.
enum SymbolKind { kField = 8, kConstant = 14, kStruct = 23, kProperty = 7 };

// Both ends of the run count. Tokens are joined by one space, with none after an opening bracket
// or before a closing one: the tokens [ and 3 and ] come out as "[3]".
std::string words_of(Context &c, TokenRun r) {
  std::string s;
  for (std::size_t i = r.first; i <= r.last; ++i) {
    const std::string t = text_of(c, i);
    const int code = c.readings.lexed().tokens[i].code;
    if (!s.empty() && code != ']' && s.back() != '[') s += ' ';
    s += t;
  }
  return s;
}

// Whatever is neither TISSUE nor SOURCE reads as a detector, so only a block's keyword may come
// here; document_symbols tests the kind first.
const char *block_word(int keyword) { return keyword == TISSUE ? "tissue" : keyword == SOURCE ? "source" : "detector"; }

Symbol symbol(Context &c, std::string name, std::string detail, int kind, TokenRun r) {
  const auto &tokens = c.readings.lexed().tokens;
  Symbol s;
  s.name = std::move(name);
  s.detail = std::move(detail);
  s.kind = kind;
  s.range = {tokens[r.first].span.begin, tokens[r.last].span.end};
  // The selection is the first token alone: the protocol wants it to lie within the range.
  s.selection = {tokens[r.first].span.begin, tokens[r.first].span.end};
  return s;
}

}  // namespace

std::vector<Symbol> document_symbols(Context &c) {
  std::vector<Symbol> out;
  for (const Statement &s : statements(c)) {
    const WordKind kind = kind_of(s.keyword);
    if (kind != WordKind::block) {
      out.push_back(symbol(c, words_of(c, s.tokens), {}, kind == WordKind::statement ? kProperty : kConstant, s.tokens));
      continue;
    }
    std::string name = block_word(s.keyword);
    std::string indices;
    // Refused registrations (negative index) are left out; a tissue block registered as 1 and then
    // 2 is named "tissue 1, 2".
    for (const Statement::Registration &r : s.registrations)
      if (r.index >= 0) indices += (indices.empty() ? " " : ", ") + std::to_string(r.index);
    name += indices.empty() ? " (registers nothing)" : indices;
    std::vector<Symbol> children;
    std::string detail;
    // Each property's words serve twice: as a child's name and, two spaces apart, in the block's
    // detail.
    for (const TokenRun &p : s.properties) {
      const std::string words = words_of(c, p);
      detail += (detail.empty() ? "" : "  ") + words;
      children.push_back(symbol(c, words, {}, kField, p));
    }
    Symbol block = symbol(c, std::move(name), std::move(detail), kStruct, s.tokens);
    block.has_children = true;
    block.children = std::move(children);
    out.push_back(std::move(block));
  }
  return out;
}

std::vector<Fold> folding_ranges(Context &c) {
  std::vector<Fold> out;
  const auto &tokens = c.readings.lexed().tokens;
  const auto line = [&c](std::size_t offset) { return c.document.position(offset, c.encoding).line; };
  for (const Statement &s : statements(c)) {
    if (kind_of(s.keyword) != WordKind::block) continue;
    // Both ends are lines where a token begins; a block written on one line yields no fold.
    const long long first = line(tokens[s.tokens.first].span.begin), last = line(tokens[s.tokens.last].span.begin);
    if (last > first) out.push_back({first, last, "region"});
  }
  // Runs of lines that are comments alone.
  const auto &comments = c.readings.lexed().comments;
  const std::string &text = c.document.text();
  // Only spaces and tabs may precede the comment on its line; one that follows code fails the test
  // and breaks a run.
  const auto alone = [&](const lumen::Span &s) {
    const std::size_t start = c.document.line_start(static_cast<std::size_t>(line(s.begin)));
    return text.find_first_not_of(" \t", start) == s.begin;
  };
  for (std::size_t i = 0; i < comments.size();) {
    if (!alone(comments[i])) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < comments.size() && alone(comments[j]) && line(comments[j].begin) == line(comments[j - 1].begin) + 1) ++j;
    if (j - i >= 2)
      out.push_back({line(comments[i].begin), line(comments[j - 1].begin), "comment"});
    // At least i + 1, so the loop advances; the comment that ended the run is tested afresh as a
    // possible start.
    i = j;
  }
  return out;
}

}  // namespace lsp
