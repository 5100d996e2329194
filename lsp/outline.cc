/*
 * Splits the token list into statements by running the grammar's automaton over it, then numbers
 * what the blocks register with the help of the check's diagnostics. statements() does both in
 * that order, since the numbering needs each block's closings. The lookups below turn a byte
 * offset into a token, and a token into its statement and property, so features can go from a
 * cursor to the outline.
 */
#include "lsp/outline.h"

#include <algorithm>

#include "core/lumen.h"
#include "lang/lexmod.h"
#include "lsp/words.h"

namespace lsp {

namespace {

// The diagnostics that say a block's `}` registers nothing.
bool refuses(const std::string &code) { return code == "probe-rejected" || code == "tissue-incomplete"; }

int first_index(int keyword) { return keyword == TISSUE ? 1 : 0; }

// The registrations by counting the blocks that close without a refusal at
// their `}`: what the reading does, for a file that does not convert.
void count_registrations(Context &c, std::vector<Statement> &all) {
  const auto &tokens = c.readings.lexed().tokens;
  const auto &diagnostics = c.readings.check().diagnostics;
  // One counter each for tissues, sources and detectors, in that order. A refused `}` takes no
  // index: tissue blocks closing well, refused and well again get 1, -1 and 2.
  int next[3] = {first_index(TISSUE), 0, 0};
  for (Statement &s : all) {
    if (kind_of(s.keyword) != WordKind::block) continue;
    int &n = next[s.keyword == TISSUE ? 0 : s.keyword == SOURCE ? 1 : 2];
    for (std::size_t closing : s.closings) {
      // A refusal belongs to this `}` only if it begins at the same byte.
      const std::size_t at = tokens[closing].span.begin;
      const auto refusal = std::find_if(diagnostics.begin(), diagnostics.end(), [&](const lumen::Diagnostic &d) {
        return refuses(d.code) && d.begin.offset == static_cast<long long>(at);
      });
      if (refusal != diagnostics.end()) s.registrations.push_back({closing, -1, refusal->message});
      else s.registrations.push_back({closing, n++, {}});
    }
    if (s.closings.empty()) {
      const auto unclosed = std::find_if(diagnostics.begin(), diagnostics.end(), [&](const lumen::Diagnostic &d) {
        return d.code == "unclosed-block" && d.begin.offset == static_cast<long long>(tokens[s.tokens.first].span.begin);
      });
      s.never_registered = unclosed != diagnostics.end() ? unclosed->message : "the block is never closed";
    }
  }
}

}  // namespace

std::vector<Statement> statements(Context &c) {
  const auto &tokens = c.readings.lexed().tokens;
  std::vector<Statement> all;
  lumen::GrammarWalk walk;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const int code = tokens[i].code;
    // Asked before feed(), which moves the automaton past the token.
    const lumen::Standing standing = walk.standing(code);
    const bool taken = walk.feed(code);
    // A token the grammar refuses: the reading goes on at the next statement.
    const WordKind kind = kind_of(code);
    const bool opens = !taken && (kind == WordKind::statement || kind == WordKind::block);
    // The first token opens a statement whatever it is, so all.back() below has something to
    // return. Other tokens join the statement before them, which leaves no gaps between runs.
    if (all.empty() || standing == lumen::Standing::statement || opens) {
      all.push_back({{i, i}, code, {}, {}, {}, {}});
      continue;
    }
    Statement &s = all.back();
    s.tokens.last = i;
    // A property starts at an item token and grows with the tokens after it, but not past a `}`:
    // what follows a closing belongs to no property until a new item begins.
    if (code == '}') s.closings.push_back(i);
    else if (standing == lumen::Standing::item) s.properties.push_back({i, i});
    else if (!s.properties.empty() && (s.closings.empty() || s.properties.back().first > s.closings.back()))
      s.properties.back().last = i;
  }
  count_registrations(c, all);
  return all;
}

// Needs the statements in token order, as statements() gives them: the last one starting at or
// before the token is the only candidate. The property stays -1 on a block's keyword and braces.
Found statement_at(const std::vector<Statement> &all, std::size_t token) {
  const auto it = std::upper_bound(all.begin(), all.end(), token,
                                   [](std::size_t t, const Statement &s) { return t < s.tokens.first; });
  if (it == all.begin()) return {};
  const Statement &s = *(it - 1);
  if (token > s.tokens.last) return {};
  Found f{static_cast<long>(it - 1 - all.begin()), -1};
  for (std::size_t p = 0; p < s.properties.size(); ++p)
    if (token >= s.properties[p].first && token <= s.properties[p].last) f.property = static_cast<long>(p);
  return f;
}

// Where two tokens touch, the later one wins: with spans 0 to 3 and 3 to 5, offset 3 gives the
// second. Blanks further on give -1.
long token_at(Context &c, std::size_t at) {
  const auto &tokens = c.readings.lexed().tokens;
  const auto it = std::upper_bound(tokens.begin(), tokens.end(), at,
                                   [](std::size_t a, const lumen::Token &t) { return a < t.span.begin; });
  if (it == tokens.begin()) return -1;
  const lumen::Token &t = *(it - 1);
  return at <= t.span.end ? static_cast<long>(it - 1 - tokens.begin()) : -1;
}

std::string text_of(Context &c, std::size_t token) {
  const lumen::Span s = c.readings.lexed().tokens[token].span;
  return c.document.text().substr(s.begin, s.end - s.begin);
}

int line_of(Context &c, std::size_t offset) {
  const std::string &t = c.document.text();
  return 1 + static_cast<int>(std::count(t.begin(), t.begin() + static_cast<long>(std::min(offset, t.size())), '\n'));
}

}  // namespace lsp
