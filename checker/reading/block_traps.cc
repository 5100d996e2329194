#include "checker/reading/block_traps.h"

#include <cstdint>
#include <string>

#include "checker/messages/spellings.h"
#include "checker/text/quoted.h"
#include "lang/grammar.h"
#include "lang/keywords.h"

namespace {

const char *block_name(int block) {
  return block == grammar::tissue_block ? "tissue" : block == grammar::source_block ? "source" : "detector";
}

// A bit for each keyword, for the properties a block was given.
static_assert(language::kKeywordTokenCount <= 64, "a bit for every keyword");
std::uint64_t keyword_bit(int keyword) { return std::uint64_t{1} << (keyword - language::kFirstKeywordToken); }

}  // namespace

void BlockTraps::report_unclosed() {
  unclosed_pending_ = false;
  const long kept = out_->add(Code::unclosed_block, unclosed_.opening.begin, unclosed_.opening.end,
                              std::string("this ") + block_name(unclosed_.kind) +
                                  " block is never closed, so it registers nothing",
                              "add `}` after its last property");
  if (kept >= 0 && unclosed_.last_end >= 0) out_->kept_at(kept).fix = {unclosed_.last_end, unclosed_.last_end, " }"};
}

void BlockTraps::finish() {
  if (unclosed_pending_) report_unclosed();
}

void BlockTraps::reduced(int production, TextSpan span) {
  if (unclosed_pending_ && production != production::statement_added) report_unclosed();
  if (grammar::opens_block(production)) {
    open_ = Block{grammar::block_of(production), span, 0, 0u, false, false, span.end};
  } else if (grammar::adds_property(production)) {
    open_.last_end = span.end;
    const int property = last_property_;
    last_property_ = 0;
    if (property == 0) return;
    const int keyword = grammar::keyword_of(property);
    const char *name = keyword_name(keyword);
    const std::uint64_t bit = keyword_bit(keyword);
    if (open_.closings > 0) {
      if (open_.reopened) return;
      open_.reopened = true;
      out_->add(Code::block_reopened, last_property_span_.begin, last_property_span_.end,
                quoted(name) + " after the " + block_name(open_.kind) +
                    " block's `}` still belongs to that block: another `}` registers it a second time",
                "move " + quoted(name) + " inside the braces, or open a new block for it");
    } else if ((open_.properties & bit) != 0) {
      out_->add(Code::property_repeated, last_property_span_.begin, last_property_span_.end,
                quoted(name) + " is given twice in this " + block_name(open_.kind) +
                    " block; the last value counts",
                "keep one " + quoted(name));
    }
    open_.properties |= bit;
  } else if (grammar::closes_block(production)) {
    if (++open_.closings >= 2 && !open_.reopened) {
      open_.reopened = true;
      out_->add(Code::block_reopened, span.end - 1, span.end,
                std::string("this `}` registers the ") + block_name(open_.kind) + " block a second time",
                "remove it, or open a new block with its own keyword and `{`");
    }
  } else if (grammar::is_block_statement(production)) {
    if (open_.kind != 0 && open_.closings == 0 && !open_.broken) {
      unclosed_pending_ = true;
      unclosed_ = open_;
    }
    open_ = Block{};
  } else if (grammar::is_property(production)) {
    last_property_ = production;
    last_property_span_ = span;
  }
}
