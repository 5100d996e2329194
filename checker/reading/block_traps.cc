/*
 * Follows the parser's reductions to find blocks that do something other than they appear to:
 * blocks not closed, closed twice, continued after their `}`, or given a property twice. reduced
 * is a state machine over open_, the current block, and unclosed_, a block whose end was just
 * found. An unclosed block is reported one step late, because the next reduction tells what ended
 * it and shapes the message. finish must therefore be called after the parse, to report one still
 * waiting.
 */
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
// Takes keyword tokens only: the shift is defined for distances 0 to 63, which the assertion above
// ensures for the whole keyword range.
std::uint64_t keyword_bit(int keyword) { return std::uint64_t{1} << (keyword - language::kFirstKeywordToken); }

// Must give each kind its own slot; anything but tissue or source counts as a detector, as in
// block_name.
int kind_index(int block) { return block == grammar::tissue_block ? 0 : block == grammar::source_block ? 1 : 2; }

// The keyword that begins the statement of a production, as the messages
// name it.
const char *statement_word(int production) {
  // Flag settings are mapped to SET_FLAG first, as they are named by that one word in messages.
  const int keyword = grammar::is_flag_setting(production) || production == production::nested_set_flag
                          ? SET_FLAG
                          : grammar::keyword_of(production);
  const char *name = keyword_name(keyword);
  return name != nullptr ? name : "a statement";
}

}  // namespace

TextSpan BlockTraps::unclosed_opening(int kind) const { return unclosed_openings_[kind_index(kind)]; }

// The production is what followed the block: another block's opening, a statement, or 0 for the
// end of the file. Each gets its own message and hint.
void BlockTraps::report_unclosed(int production, TextSpan span) {
  unclosed_pending_ = false;
  unclosed_openings_[kind_index(unclosed_.kind)] = unclosed_.opening;
  const std::string block = block_name(unclosed_.kind);
  std::string message = "this " + block + " block is never closed, so it registers nothing";
  std::string hint = "add `}` after its last property";
  // The message stays empty at the end of the file, which is how the code below knows that there
  // is no second place to show.
  Related inside{span.begin, span.end, {}, {}, 0, 0, 0};
  if (grammar::opens_block(production)) {
    const char *inner = block_name(grammar::block_of(production));
    message = "this " + block + " block is never closed: the " + inner +
              " block after it begins inside it, and blocks do not nest, so it registers nothing";
    hint = "close it with `}` before " + quoted(inner);
    inside.message = std::string("the ") + inner + " block inside it";
  } else if (production != 0) {
    const std::string word = statement_word(production);
    message = "this " + block + " block is never closed: " + quoted(word) +
              ", a statement, ends it (statements stand outside blocks), so it registers nothing";
    hint = "close it with `}` before " + quoted(word) + ", or move the statement out of the block";
    inside.message = "the statement that ends it";
  }
  const long kept = out_->add(Code::unclosed_block, unclosed_.opening.begin, unclosed_.opening.end,
                              std::move(message), std::move(hint));
  if (kept >= 0 && !inside.message.empty()) out_->kept_at(kept).related.push_back(std::move(inside));
  // An insertion, so the span is empty. last_end starts at the end of the block's opening and
  // moves with each property, so a block without properties gets its `}` right after the opening.
  if (kept >= 0 && unclosed_.last_end >= 0) out_->kept_at(kept).fix = {unclosed_.last_end, unclosed_.last_end, " }"};
  // A block ended by something after it is remembered with its warning's number, so that
  // withdraw_ended can take the warning back.
  if (production != 0) {
    ended_ = {unclosed_.kind, unclosed_.opening, false};
    ended_warning_ = kept;
  }
}

void BlockTraps::finish() {
  if (unclosed_pending_) report_unclosed(0, {-1, -1});
}

BlockTraps::Ended BlockTraps::ended_unclosed() const {
  // The true marks a block whose warning has not been added yet.
  if (unclosed_pending_) return {unclosed_.kind, unclosed_.opening, true};
  return ended_;
}

void BlockTraps::withdraw_ended() {
  // While a report is pending no warning exists for that block, so there is nothing to withdraw.
  if (!unclosed_pending_ && ended_warning_ >= 0) out_->withdraw(ended_warning_);
  ended_ = {};
  ended_warning_ = -1;
}

void BlockTraps::reduced(int production, TextSpan span) {
  bool nested = false;
  long nested_in = -1;
  // statement_added is let through because it merely completes the statement before it and says
  // nothing about what comes next.
  if (unclosed_pending_ && production != production::statement_added) {
    report_unclosed(production, span);
    nested = grammar::opens_block(production);
    // For `tissue { source { .. } }` the source remembers the tissue block's warning, so that its
    // surplus `}` can be attached there.
    if (nested) nested_in = ended_warning_;
  }
  if (grammar::opens_block(production)) {
    open_ = Block{grammar::block_of(production), span, 0, {-1, -1}, 0u, false, false, nested, nested_in, span.end};
    ended_ = {};
    ended_warning_ = -1;
  } else if (grammar::adds_property(production)) {
    open_.last_end = span.end;
    // A property arrives as two reductions: its own, stored in the last branch, then the one that
    // adds it to the block. Clearing the stored value keeps it from being used twice.
    const int property = last_property_;
    last_property_ = 0;
    if (property == 0) return;
    const int keyword = grammar::keyword_of(property);
    const char *name = keyword_name(keyword);
    const std::uint64_t bit = keyword_bit(keyword);
    if (open_.closings > 0) {
      // One report for each block: later properties after the `}` follow from the same mistake,
      // and so does the second `}`, which tests the same flag.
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
    if (open_.closings == 0) open_.first_closing = {span.end - 1, span.end};
    // In `tissue { mus 1 } }` the second `}` makes closings 2 and is reported here, unless a
    // property between the braces already was.
    if (++open_.closings >= 2 && !open_.reopened) {
      open_.reopened = true;
      const TextSpan brace{span.end - 1, span.end};
      if (open_.nested) {
        // The `}` meant for the block around it: said with that block.
        if (open_.nested_in >= 0)
          out_->kept_at(open_.nested_in)
              .related.push_back({brace.begin, brace.end,
                                  std::string("the `}` meant for it registers the ") + block_name(open_.kind) +
                                      " block a second time",
                                  {}, 0, 0, 0});
      } else {
        out_->add(Code::block_reopened, brace.begin, brace.end,
                  std::string("this `}` registers the ") + block_name(open_.kind) + " block a second time",
                  "remove it, or open a new block with its own keyword and `{`");
      }
    }
  } else if (grammar::is_block_statement(production)) {
    // The block's statement has ended without a `}`. A broken block is left out, since its syntax
    // error was already reported. The copy is needed because open_ is reset just below.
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
