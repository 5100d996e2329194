// The blocks' silent traps, found from the parser's reductions: a block
// never closed (it registers nothing), a property after the block's `}`
// (another `}` registers the block again), a property given twice.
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
  // A block closed by the token after it waits to be reported: any
  // reduction but of a block's own says so.
  bool unclosed_pending() const { return unclosed_pending_; }
  // Each span held, for its places to be noted.
  template <class Visit>
  void spans(Visit visit) const {
    for (const TextSpan &s : {open_.opening, unclosed_.opening, last_property_span_})
      if (s.begin >= 0) visit(s);
  }

 private:
  struct Block {
    int kind = 0;  // 0: none open; else the block's symbol of the grammar
    TextSpan opening{-1, -1};
    int closings = 0;
    std::uint64_t properties = 0;  // a bit per property keyword seen
    bool broken = false;
    bool reopened = false;  // reported as reopened already
  };
  void report_unclosed();

  Collector *out_;
  // A block ended by the lookahead is reported once that token proves to
  // be a statement (the next reduction), not when it is a syntax error.
  bool unclosed_pending_ = false;
  Block unclosed_;
  Block open_;
  int last_property_ = 0;  // the production of the last property read, or 0
  TextSpan last_property_span_{-1, -1};
};
