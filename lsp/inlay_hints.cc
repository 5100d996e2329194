// Inlay hints, each kind switched by a setting: the unit after each number,
// the index each block registers, and the values the file leaves to be
// derived (the index ranges after the voxel counts).
#include "lang/lexmod.h"
#include "lsp/features.h"
#include "lsp/outline.h"
#include "lsp/values.h"
#include "lsp/words.h"

namespace lsp {

namespace {

enum HintKind { kType = 1, kParameter = 2 };

// The axis of a voxel count, and the range statement that would give its indices.
struct Axis {
  int count;
  int range;
  const char *first, *last;
};
constexpr Axis kAxes[] = {{NXVOX, IMG_X, "x_first", "x_last"}, {NYVOX, IMG_Y, "y_first", "y_last"},
                          {NZVOX, IMG_Z, "z_first", "z_last"}};

}  // namespace

std::vector<InlayHint> inlay_hints(Context &c, std::size_t from, std::size_t to) {
  const auto &tokens = c.readings.lexed().tokens;
  const RecordFields &record = c.readings.effective().fields;
  std::vector<InlayHint> out;
  const auto in_range = [&](std::size_t at) { return at >= from && at <= to; };
  const auto unit_after = [&](const TokenRun &r) {
    const WordFacts f = facts_of(tokens[r.first].code);
    const std::size_t at = tokens[r.last].span.end;
    // Only once the statement has its value.
    if (f.unit.empty() || r.last == r.first || !in_range(at)) return;
    const int last = tokens[r.last].code;
    if (last != INTEGER && last != FLOAT && last != ']') return;
    out.push_back({at, f.unit, kType, "in " + f.unit});
  };
  for (const Statement &s : statements(c)) {
    const WordKind kind = kind_of(s.keyword);
    if (c.settings.unit_hints) {
      if (kind == WordKind::statement) unit_after(s.tokens);
      for (const TokenRun &p : s.properties) unit_after(p);
    }
    if (kind == WordKind::block && c.settings.index_hints) {
      const std::size_t at = tokens[s.tokens.first].span.end;
      std::string label;
      for (const Statement::Registration &r : s.registrations)
        if (r.index >= 0) label += (label.empty() ? "" : ", ") + std::to_string(r.index);
      if (!label.empty() && in_range(at)) out.push_back({at, label, kParameter, registration_text(s, std::string::npos)});
    }
    if (c.settings.derived_hints && kind == WordKind::statement) {
      for (const Axis &a : kAxes) {
        const RecordField *first = s.keyword == a.count ? field_of(record, a.first) : nullptr;
        if (first == nullptr || first->from != "derived") continue;
        const std::size_t at = tokens[s.tokens.last].span.end;
        if (!in_range(at)) continue;
        const RecordField *last = field_of(record, a.last);
        out.push_back({at, facts_of(a.range).spelling + " " + first->value + " " + (last ? last->value : "null"),
                       kParameter, "derived: " + first->rule});
      }
    }
  }
  return out;
}

}  // namespace lsp
