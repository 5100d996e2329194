#include "checker/reading/statement_places.h"

#include "lang/grammar.h"
#include "model/sim_config.h"

namespace {
constexpr TextSpan kNowhere = {-1, -1};

TextSpan brace(TextSpan block) { return {block.end - 1, block.end}; }

TextSpan at(const std::vector<TextSpan> &spans, int i) {
  return i >= 0 && i < static_cast<int>(spans.size()) ? spans[i] : kNowhere;
}
}  // namespace

StatementPlaces::StatementPlaces() : statements_(grammar::kProductionCount + 1, kNowhere) {}

void StatementPlaces::reduced(int production, TextSpan span) {
  registered_ = false;
  if (grammar::is_parameter(production) || grammar::is_flag_setting(production)) {
    statements_[production] = span;
    return;
  }
  // A block registered when its count grew; a rejected one leaves it.
  const SimConfig &c = *cur_config;
  if (production == production::tissue_closed && c.ntissue != ntissue_) {
    ntissue_ = c.ntissue;
    // Type t is the t-th registered; slot 0 is never filled.
    if (tissues_.empty()) tissues_.push_back(kNowhere);
    if (static_cast<int>(tissues_.size()) <= MAXTISSUE) tissues_.push_back(brace(span));
    registered_ = true;
  } else if (production == production::source_closed && c.nsrc != nsrc_) {
    nsrc_ = c.nsrc;
    sources_.push_back(brace(span));
    registered_ = true;
  } else if (production == production::detector_closed && c.ndet != ndet_) {
    ndet_ = c.ndet;
    detectors_.push_back(brace(span));
    registered_ = true;
  }
}

TextSpan StatementPlaces::statement(int production) const { return at(statements_, production); }
TextSpan StatementPlaces::tissue(int type) const { return at(tissues_, type); }
TextSpan StatementPlaces::source(int index) const { return at(sources_, index); }
TextSpan StatementPlaces::detector(int index) const { return at(detectors_, index); }
