#include "checker/reading/block_traps.h"

#include <cstdint>
#include <string>

#include "checker/messages/spellings.h"
#include "checker/text/quoted.h"
#include "lang/grammar.h"

namespace {

const char *block_name(int block) {
  return block == grammar::tissue_block ? "tissue" : block == grammar::source_block ? "source" : "detector";
}

// A bit for each keyword, for the properties a block was given.
static_assert(MIRROR - NPHOTONS < 64, "a bit for every keyword");
std::uint64_t keyword_bit(int keyword) { return std::uint64_t{1} << (keyword - NPHOTONS); }

}  // namespace

void BlockTraps::report_unclosed() {
  unclosed_pending_ = false;
  const char *block = block_name(unclosed_.kind);
  out_->add_made(Code::unclosed_block, unclosed_.opening.begin, unclosed_.opening.end, [block] {
    return Words{std::string("this ") + block + " block is never closed, so it registers nothing",
                 "add `}` after its last property"};
  });
}

void BlockTraps::finish() {
  if (unclosed_pending_) report_unclosed();
}

void BlockTraps::reduced(int production, TextSpan span) {
  // The policy is not told of the statement added: this is the next one.
  if (unclosed_pending_) report_unclosed();
  if (grammar::opens_block(production)) {
    open_ = Block{grammar::block_of(production), span, 0, 0u, false, false};
  } else if (grammar::adds_property(production)) {
    const int property = last_property_;
    last_property_ = 0;
    if (property == 0) return;
    const int keyword = grammar::keyword_of(property);
    const char *name = keyword_name(keyword);
    const std::uint64_t bit = keyword_bit(keyword);
    if (open_.closings > 0) {
      if (open_.reopened) return;
      open_.reopened = true;
      const char *block = block_name(open_.kind);
      out_->add_made(Code::block_reopened, last_property_span_.begin, last_property_span_.end, [name, block] {
        return Words{quoted(name) + " after the " + block +
                         " block's `}` still belongs to that block: another `}` registers it a second time",
                     "move " + quoted(name) + " inside the braces, or open a new block for it"};
      });
    } else if ((open_.properties & bit) != 0) {
      const char *block = block_name(open_.kind);
      out_->add_made(Code::property_repeated, last_property_span_.begin, last_property_span_.end, [name, block] {
        return Words{quoted(name) + " is given twice in this " + block + " block; the last value counts",
                     "keep one " + quoted(name)};
      });
    }
    open_.properties |= bit;
  } else if (grammar::closes_block(production)) {
    if (++open_.closings >= 2 && !open_.reopened) {
      open_.reopened = true;
      const char *block = block_name(open_.kind);
      out_->add_made(Code::block_reopened, span.end - 1, span.end, [block] {
        return Words{std::string("this `}` registers the ") + block + " block a second time",
                     "remove it, or open a new block with its own keyword and `{`"};
      });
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
