// The blocks' silent traps, found from the parser's reductions: a block
// never closed (it registers nothing), one ended by a block or statement
// inside it (blocks do not nest), a property after the block's `}` (another
// `}` registers the block again), a property given twice.
#pragma once

#include <cstdint>

#include "checker/diagnostics/collector.h"
#include "lang/reporting.h"

class BlockTraps {
 public:
  explicit BlockTraps(Collector &out) : out_(&out) {}

  void reduced(int production, TextSpan span);
  // A syntax error inside the open block: what its `}` then reports
  // (incomplete, rejected) follows from that error and is not repeated.
  void syntax_error() {
    open_.broken = open_.kind != 0;
    unclosed_pending_ = false;
  }
  // At the end of the file: what is still to be said.
  void finish();
  bool block_broken() const { return open_.broken; }
  // A block closed by the token after it waits to be reported: the next
  // reduction the policy is told of says so.
  bool unclosed_pending() const { return unclosed_pending_; }
  // Each span held, for its places to be noted while the text is at hand.
  template <class Visit>
  void spans(Visit visit) const {
    for (const Block *b : {&open_, &unclosed_}) {
      for (const TextSpan &s : {b->opening, b->first_closing})
        if (s.begin >= 0) visit(s);
      if (b->last_end >= 0) visit(TextSpan{b->last_end, b->last_end});
    }
    for (const TextSpan &s : {unclosed_openings_[0], unclosed_openings_[1], unclosed_openings_[2],
                              ended_.opening, last_property_span_})
      if (s.begin >= 0) visit(s);
  }

  // A block that a block keyword or a statement inside it ended unclosed,
  // and no block opened since: its kind (the grammar's symbol, 0 for none)
  // and opening.  A syntax error it explains takes its place: withdraw()
  // takes back the warning said of it.
  struct Ended {
    int kind = 0;
    TextSpan opening{-1, -1};
    bool by_lookahead = false;  // ended by the token being read, which is no statement yet
  };
  Ended ended_unclosed() const;
  void withdraw_ended();

  // The opening of the last block of this kind said to register nothing
  // for want of a `}`, or {-1, -1}.
  TextSpan unclosed_opening(int kind) const;

  // Whether the `}` being reduced closes the open block a second time: its
  // refusal is then said with that, and no warning of its own follows.
  bool closing_again() const { return open_.kind != 0 && open_.closings > 0; }
  void said_closing_again() { open_.reopened = true; }
  // The open block's opening, and its first `}`.
  TextSpan opening() const { return open_.opening; }
  TextSpan first_closing() const { return open_.first_closing; }

 private:
  struct Block {
    int kind = 0;  // 0: none open; else the block's symbol of the grammar
    TextSpan opening{-1, -1};
    int closings = 0;
    TextSpan first_closing{-1, -1};
    std::uint64_t properties = 0;  // a bit per property keyword seen
    bool broken = false;
    bool reopened = false;  // reported as reopened already
    bool nested = false;    // begun inside a block, which it ended unclosed
    long nested_in = -1;    // that block's warning, when kept
    long long last_end = -1;  // one past its last property, or its `{`
  };
  void report_unclosed(int production, TextSpan span);

  Collector *out_;
  TextSpan unclosed_openings_[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
  // A block ended by the lookahead is reported once that token proves to
  // be a statement (the next reduction), not when it is a syntax error.
  bool unclosed_pending_ = false;
  Block unclosed_;
  // The block ended by a block or statement inside it: its warning, until
  // a block opens after it.
  Ended ended_;
  long ended_warning_ = -1;
  Block open_;
  int last_property_ = 0;  // the production of the last property read, or 0
  TextSpan last_property_span_{-1, -1};
};
