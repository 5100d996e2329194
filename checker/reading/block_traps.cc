#include "checker/reading/block_traps.h"

#include <string>

#include "checker/productions.h"

namespace {

using namespace production;

const char *kPropertyNames[] = {"mus", "mua", "g", "n", "rad", "na", "pos", "dir"};

const char *block_name(int opened) {
  return opened == tissue_opened ? "tissue" : opened == source_opened ? "source" : "detector";
}

std::string quoted(const char *word) { return std::string("`") + word + "`"; }

}  // namespace

void BlockTraps::report_unclosed() {
  unclosed_pending_ = false;
  out_->add(Code::unclosed_block, unclosed_.opening.begin, unclosed_.opening.end,
            std::string("this ") + block_name(unclosed_.kind) + " block is never closed, so it registers nothing",
            "add `}` after its last property");
}

void BlockTraps::finish() {
  if (unclosed_pending_) report_unclosed();
}

void BlockTraps::reduced(int production, TextSpan span) {
  if (unclosed_pending_ && production != statement_added) report_unclosed();
  switch (production) {
    case tissue_opened:
    case detector_opened:
    case source_opened:
      open_ = Block{production, span, 0, 0u, false, false};
      return;
    case tissue_property:
    case detector_property:
    case source_property: {
      const int property = last_property_;
      last_property_ = 0;
      if (property == 0) return;
      const char *name = kPropertyNames[property - first_property];
      const unsigned bit = 1u << (property - first_property);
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
      return;
    }
    case tissue_closed:
    case detector_closed:
    case source_closed:
      if (++open_.closings >= 2 && !open_.reopened) {
        open_.reopened = true;
        out_->add(Code::block_reopened, span.end - 1, span.end,
                  std::string("this `}` registers the ") + block_name(open_.kind) + " block a second time",
                  "remove it, or open a new block with its own keyword and `{`");
      }
      return;
    case tissue_statement:
    case source_statement:
    case detector_statement:
      if (open_.kind != 0 && open_.closings == 0 && !open_.broken) {
        unclosed_pending_ = true;
        unclosed_ = open_;
      }
      open_ = Block{};
      return;
    default:
      if (production >= first_property && production <= last_property) {
        last_property_ = production;
        last_property_span_ = span;
      }
  }
}
