/*
 * Keeps, for each production of a parameter or flag setting, the span of its latest statement, and
 * gathers the properties of a block in open_ until the block closes. A closing reduction copies
 * open_ into the list of its kind only if the matching count in cur_config has changed, so
 * reduced() must run after the parser's effect on the record. The queries then read these spans
 * and answer {-1, -1} for whatever was not noted.
 */
#include "checker/reading/statement_places.h"

#include <algorithm>

#include "lang/grammar.h"
#include "model/sim_config.h"

namespace {
constexpr TextSpan kNowhere = {-1, -1};

// The span ends just past the `}`, so a block at {10, 42} has its brace at {41, 42}.
TextSpan brace(TextSpan block) { return {block.end - 1, block.end}; }

TextSpan at(const std::vector<TextSpan> &spans, int i) {
  return i >= 0 && i < static_cast<int>(spans.size()) ? spans[i] : kNowhere;
}

// The place of a property keyword among its block's four.
int slot_of(int keyword) {
  // Tissue keywords share slots with those of sources and detectors, as one block holds one kind.
  // The caller must pass a keyword of the block's own kind: POS asked of a tissue would give the
  // place of its mus.
  switch (keyword) {
    case MUS: case POS: return 0;
    case MUA: case DIR: return 1;
    case G: case RADIUS: return 2;
    case INDEX: case NA: return 3;
    default: return -1;
  }
}
}  // namespace

// One more than the count, so that a production number is an index as it stands.
StatementPlaces::StatementPlaces() : statements_(grammar::kProductionCount + 1, kNowhere) {}

void StatementPlaces::reduced(int production, TextSpan span) {
  registered_ = false;
  if (grammar::is_parameter(production) || grammar::is_flag_setting(production)) {
    statements_[production] = span;
    return;
  }
  if (grammar::opens_block(production)) {
    open_ = Block{};
    block_begun_ = true;
    return;
  }
  if (grammar::is_property(production)) {
    if (const int slot = slot_of(grammar::keyword_of(production)); slot >= 0) {
      // A property given twice keeps its later place.
      open_.property[slot] = span;
      open_.production[slot] = production;
    }
    return;
  }
  // A block registered when its count grew; a rejected one leaves it.
  const SimConfig &c = *cur_config;
  // The brace goes into the copy alone; open_ keeps its properties after the close, until another
  // block opens.
  Block registered = open_;
  registered.brace = brace(span);
  if (production == production::tissue_closed && c.ntissue != ntissue_) {
    ntissue_ = c.ntissue;
    // Type t is the t-th registered; slot 0 is never filled.
    if (tissues_.empty()) tissues_.push_back(Block{});
    // The size counts slot 0, so the last type stored is MAXTISSUE; past it the count is still
    // noted, but registered_ stays false.
    if (static_cast<int>(tissues_.size()) > MAXTISSUE) return;
    tissues_.push_back(registered);
    // Valid until this list grows again, which is why readers go by registered_ first.
    last_registered_ = &tissues_.back();
  } else if (production == production::source_closed && c.nsrc != nsrc_) {
    nsrc_ = c.nsrc;
    sources_.push_back(registered);
    last_registered_ = &sources_.back();
  } else if (production == production::detector_closed && c.ndet != ndet_) {
    ndet_ = c.ndet;
    detectors_.push_back(registered);
    last_registered_ = &detectors_.back();
  } else {
    return;
  }
  registered_ = true;
}

TextSpan StatementPlaces::property_of(const std::vector<Block> &blocks, int i, int keyword) {
  const int slot = slot_of(keyword);
  if (i < 0 || i >= static_cast<int>(blocks.size()) || slot < 0) return kNowhere;
  return blocks[static_cast<std::size_t>(i)].property[slot];
}

TextSpan StatementPlaces::statement(int production) const { return at(statements_, production); }
TextSpan StatementPlaces::tissue(int type) const {
  return type >= 1 && type < static_cast<int>(tissues_.size()) ? tissues_[static_cast<std::size_t>(type)].brace : kNowhere;
}
TextSpan StatementPlaces::source(int index) const {
  return index >= 0 && index < static_cast<int>(sources_.size()) ? sources_[static_cast<std::size_t>(index)].brace
                                                                  : kNowhere;
}
TextSpan StatementPlaces::detector(int index) const {
  return index >= 0 && index < static_cast<int>(detectors_.size()) ? detectors_[static_cast<std::size_t>(index)].brace
                                                                    : kNowhere;
}
TextSpan StatementPlaces::tissue_property(int type, int keyword) const { return property_of(tissues_, type, keyword); }
TextSpan StatementPlaces::source_property(int index, int keyword) const { return property_of(sources_, index, keyword); }
TextSpan StatementPlaces::detector_property(int index, int keyword) const {
  return property_of(detectors_, index, keyword);
}
int StatementPlaces::last_ended(long long before, TextSpan &span) const {
  int last = 0;
  span = kNowhere;
  const auto consider = [&](int production, TextSpan at) {
    // An unset span ends at -1, so the first one noted before the offset replaces it.
    if (at.begin >= 0 && at.end <= before && at.end > span.end) {
      last = production;
      span = at;
    }
  };
  for (int p = 1; p <= grammar::kProductionCount; ++p) consider(p, statements_[static_cast<std::size_t>(p)]);
  for (int slot = 0; slot < 4; ++slot) consider(open_.production[slot], open_.property[slot]);
  return last;
}

bool StatementPlaces::any() const {
  // block_begun_ is never reset here, so even an empty block counts.
  return block_begun_ || std::any_of(statements_.begin(), statements_.end(), [](TextSpan t) { return t.begin >= 0; });
}

TextSpan StatementPlaces::open_property(int keyword) const {
  const int slot = slot_of(keyword);
  return slot >= 0 ? open_.property[slot] : kNowhere;
}
