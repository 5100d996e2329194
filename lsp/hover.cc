// Hover: what a keyword means, its unit, default and range, and the value
// the file ends up with and where it came from; on a block's keyword or its
// `}`, what the block registers.
#include "lang/lexmod.h"
#include "lsp/features.h"
#include "lsp/outline.h"
#include "lsp/values.h"
#include "lsp/words.h"

namespace lsp {

std::optional<Hover> hover(Context &c, std::size_t at_byte) {
  const long token = token_at(c, at_byte);
  if (token < 0) return std::nullopt;
  const std::vector<Statement> all = statements(c);
  const Found at = statement_at(all, static_cast<std::size_t>(token));
  if (at.statement < 0) return std::nullopt;
  const Statement &s = all[static_cast<std::size_t>(at.statement)];
  const auto &tokens = c.readings.lexed().tokens;
  const std::size_t t = static_cast<std::size_t>(token);
  std::string text;
  std::size_t first = s.tokens.first, last = s.tokens.last;
  if (kind_of(s.keyword) == WordKind::block && at.property < 0) {
    // The block's keyword, its braces: what it registers.
    const bool closing = tokens[t].code == '}';
    text = describe(s.keyword, c.client.markdown_hover);
    text += (text.empty() ? "" : "\n\n") + std::string("This block ") +
            registration_text(s, closing ? t : std::string::npos) + ".";
    const std::string values = block_values(c, s);
    if (!values.empty()) text += "\n\n" + values;
    if (closing) first = last = t;
    else last = first;
  } else {
    if (at.property >= 0) {
      first = s.properties[static_cast<std::size_t>(at.property)].first;
      last = s.properties[static_cast<std::size_t>(at.property)].last;
    }
    int keyword = tokens[first].code;
    // After `set_flag`, the flag's name says what it sets.
    if (keyword == SET_FLAG && first + 1 <= last && kind_of(tokens[first + 1].code) == WordKind::flag)
      keyword = tokens[first + 1].code;
    text = describe(keyword, c.client.markdown_hover);
    const std::string value = effective_value(c, all, at);
    if (!value.empty()) text += (text.empty() ? "" : "\n\n") + value;
  }
  if (text.empty()) return std::nullopt;
  return Hover{std::move(text), {tokens[first].span.begin, tokens[last].span.end}};
}

}  // namespace lsp
