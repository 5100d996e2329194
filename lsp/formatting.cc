// Document and range formatting: lumenfmt's layout, as the edits between
// tokens that it makes (those that meet the range, for a range).
#include "format/format.h"
#include "lsp/features.h"

namespace lsp {

json formatting(Context &c, const json &params, bool range) {
  std::size_t from = 0, to = c.document.text().size();
  if (range) {
    const json &r = member(params, "range");
    from = c.offset(position_member(r, "start"));
    to = c.offset(position_member(r, "end"));
    if (from > to) std::swap(from, to);
  }
  const layout::Formatted f = layout::format(c.document.text());
  // Left as it is: the client shows why.
  if (!f.ok) throw RequestError{kRequestFailed, "not formatted: " + f.reason};
  json edits = json::array();
  for (const layout::Replacement &r : f.replacements) {
    if (range && (r.end < from || r.begin > to)) continue;
    edits.push_back({{"range", c.range(r.begin, r.end)}, {"newText", r.text}});
  }
  return edits;
}

}  // namespace lsp
