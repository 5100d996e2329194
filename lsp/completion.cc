// Completion: the words the grammar takes at the cursor, from the parser's
// tables walked over the tokens before it (statements at the top, a block's
// properties inside it, the flags after `set_flag`), each with its hover
// text; and a snippet for each whole block.
#include <algorithm>

#include "core/lumen.h"
#include "lang/lexmod.h"
#include "lsp/features.h"
#include "lsp/values.h"
#include "lsp/words.h"

namespace lsp {

namespace {

// The protocol's kinds of completion items.
enum ItemKind { kProperty = 10, kValue = 12, kKeyword = 14, kSnippet = 15, kEnumMember = 20, kOperator = 24 };

bool is_word(int code) { return code >= NPHOTONS && code <= INTEGER; }

bool inside(const std::vector<lumen::Span> &spans, std::size_t at) {
  return std::any_of(spans.begin(), spans.end(), [at](const lumen::Span &s) { return at > s.begin && at <= s.end; });
}

int item_kind(int token) {
  switch (role_of(token)) {
    case WordRole::property:
      return kProperty;
    case WordRole::flag:
      return kEnumMember;
    case WordRole::keyword:
      break;
  }
  return kKeyword;
}

// The hover text, and the value the file ends up with for a statement.
std::string documentation(Context &c, int token) {
  std::string text = describe(token, c.client.markdown_completion);
  if (kind_of(token) == WordKind::statement) {
    const std::string value = record_value(c, token);
    if (!value.empty()) text += "\n\n" + value;
  }
  return text;
}

// A block with every property the grammar takes in it, each a placeholder:
// a vector's three numbers, a number.
std::string block_snippet(int block) {
  lumen::GrammarWalk walk;
  walk.feed(block);
  walk.feed('{');
  std::string text = facts_of(block).spelling + " {";
  int n = 1;
  for (int property : walk.expected()) {
    if (kind_of(property) != WordKind::tissue_property && kind_of(property) != WordKind::probe_property) continue;
    lumen::GrammarWalk value = walk;
    value.feed(property);
    text += " " + facts_of(property).spelling + " ";
    const std::vector<int> next = value.expected();
    if (std::find(next.begin(), next.end(), '[') != next.end()) {
      text += "[${" + std::to_string(n) + ":x} ${" + std::to_string(n + 1) + ":y} ${" + std::to_string(n + 2) + ":z}]";
      n += 3;
    } else {
      text += "${" + std::to_string(n++) + "}";
    }
  }
  return text + " }$0";
}

}  // namespace

std::vector<CompletionItem> completion(Context &c, std::size_t at) {
  const lumen::Lexed &lexed = c.readings.lexed();
  std::vector<CompletionItem> items;
  if (inside(lexed.comments, at)) return items;
  // The tokens before the cursor; a word that ends at it is the one being typed.
  lumen::GrammarWalk walk;
  int previous = 0;
  bool block_open = false;  // a `{` before the cursor, and no `}` after it
  for (const lumen::Token &t : lexed.tokens) {
    if (t.span.end > at || (t.span.end == at && is_word(t.code))) break;
    walk.feed(t.code);
    previous = t.code;
    if (t.code == '{' || t.code == '}') block_open = t.code == '{';
  }
  // In an open block, what goes on with it; after its `}`, what follows it
  // (the grammar takes more properties there too: they register the block
  // again, which is no advice).
  std::vector<int> expected = walk.expected(block_open);
  if (!block_open)
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](int t) {
                                    const WordKind k = kind_of(t);
                                    return t == '}' || k == WordKind::tissue_property || k == WordKind::probe_property;
                                  }),
                   expected.end());
  const bool flags = std::any_of(expected.begin(), expected.end(), [](int t) { return kind_of(t) == WordKind::flag; });
  for (int token : expected) {
    // `set_flag set_flag mirror 1` reads, but is no advice.
    if (flags && token == SET_FLAG) continue;
    if (token == '}') {
      items.push_back({"}", kOperator, "closes the block", {}, {}, {}});
      continue;
    }
    const WordFacts f = facts_of(token);
    if (f.spelling.empty()) continue;
    const WordKind kind = kind_of(token);
    items.push_back({f.spelling, item_kind(token), {}, documentation(c, token), {}, {}});
    if (kind == WordKind::block && c.client.snippets)
      items.push_back({f.spelling + " { ... }", kSnippet, {}, documentation(c, token), block_snippet(token), f.spelling});
  }
  // A flag's value: on or off.
  if (kind_of(previous) == WordKind::flag && expected == std::vector<int>{INTEGER}) {
    items.push_back({"1", kValue, "on", {}, {}, {}});
    items.push_back({"0", kValue, "off", {}, {}, {}});
  }
  return items;
}

}  // namespace lsp
