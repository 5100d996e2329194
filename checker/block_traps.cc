/*
 * Follows the parser's reductions to find blocks that are accepted but do something unexpected:
 * never closed, closed twice, continued after their `}`, or given one property twice. A property's
 * own production is remembered first, and the block's property production that follows consumes it
 * and checks it against the open block. The end of the block's statement decides whether it was
 * left unclosed. That finding waits for a later reduction, or for finish(), which has to be called
 * after the last one.
 */
#include "checker/block_traps.h"

#include <string>

namespace {

// Productions of the blocks.
constexpr int kTissueOpened = 34, kTissueProperty = 35, kTissueClosed = 36;
constexpr int kDetectorOpened = 37, kDetectorProperty = 38, kDetectorClosed = 39;
constexpr int kSourceOpened = 40, kSourceProperty = 41, kSourceClosed = 42;
constexpr int kStatementAdded = 2;  // config: config statement
constexpr int kStatementOfTissue = 6, kStatementOfSource = 7, kStatementOfDetector = 8;
// Same order as kPropertyNames: production 45 gives index 2, `g`, and bit 4 in the set of
// properties seen.
constexpr int kFirstProperty = 43, kLastProperty = 50;

const char *kPropertyNames[] = {"mus", "mua", "g", "n", "rad", "na", "pos", "dir"};

// Takes the opening production, not the closing one; a number other than 34 or 40 gives
// "detector".
const char *block_name(int opened) {
  return opened == kTissueOpened ? "tissue" : opened == kSourceOpened ? "source" : "detector";
}

std::string quoted(const char *word) { return std::string("`") + word + "`"; }

}  // namespace

// Works from the copy in unclosed_, since open_ has been reset by now. The flag is cleared first,
// so finish() cannot report the same block again.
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
  // Adding the finished statement to the configuration does not release the report; another
  // reduction does. It must run before the switch, where a later unclosed block would overwrite
  // unclosed_.
  if (unclosed_pending_ && production != kStatementAdded) report_unclosed();
  switch (production) {
    case kTissueOpened:
    case kDetectorOpened:
    case kSourceOpened:
      // Starts with no closings and no properties, so repeats are judged within one block only.
      open_ = Block{production, span, 0, 0u, false, false};
      return;
    case kTissueProperty:
    case kDetectorProperty:
    case kSourceProperty: {
      const int property = last_property_;
      // Consumed once: a block property reduced without a new property production before it is
      // skipped.
      last_property_ = 0;
      if (property == 0) return;
      const char *name = kPropertyNames[property - kFirstProperty];
      const unsigned bit = 1u << (property - kFirstProperty);
      // The block stays in open_ after its `}`, which is how a late property is noticed. In
      // `tissue { mus 10 } n 1.37 }` the `n` finds one closing and is reported.
      if (open_.closings > 0) {
        // One report for each block, however many properties or braces follow.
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
    case kTissueClosed:
    case kDetectorClosed:
    case kSourceClosed:
      // `tissue { mus 10 } }` reaches two closings and is reported here, unless a late property
      // already was.
      if (++open_.closings >= 2 && !open_.reopened) {
        open_.reopened = true;
        // The production's text ends with the brace, so its last byte is the `}` itself.
        out_->add(Code::block_reopened, span.end - 1, span.end,
                  std::string("this `}` registers the ") + block_name(open_.kind) + " block a second time",
                  "remove it, or open a new block with its own keyword and `{`");
      }
      return;
    case kStatementOfTissue:
    case kStatementOfSource:
    case kStatementOfDetector:
      // Kind 0 means no block was opened, and a block marked broken is not reported as unclosed.
      if (open_.kind != 0 && open_.closings == 0 && !open_.broken) {
        unclosed_pending_ = true;
        unclosed_ = open_;
      }
      // Without this reset the next statement would inherit this block's closings and properties.
      open_ = Block{};
      return;
    default:
      if (production >= kFirstProperty && production <= kLastProperty) {
        last_property_ = production;
        last_property_span_ = span;
      }
  }
}
