// Document and range formatting: lumenfmt's layout, as the edits between
// tokens that it makes (those that meet the range, for a range).
#include "format/format.h"
#include "lsp/features.h"

namespace lsp {

Formatting formatting(Context &c, bool range, std::size_t from, std::size_t to) {
  if (from > to) std::swap(from, to);
  layout::Formatted f = layout::format(c.document.text());
  Formatting out;
  out.ok = f.ok;
  out.reason = std::move(f.reason);
  if (!f.ok) return out;
  for (layout::Replacement &r : f.replacements) {
    if (range && (r.end < from || r.begin > to)) continue;
    out.edits.push_back({{r.begin, r.end}, std::move(r.text)});
  }
  return out;
}

}  // namespace lsp
