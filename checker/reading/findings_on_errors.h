// What validation and the plausibility checks find: gathered apart while
// the file is read, then given with the reading's diagnostics.  On a file
// whose statements have errors each is marked as resting on them, and what
// rests on a statement or block with an error (the time gates when `ngates`
// was refused, "no source" when a source block was) would follow from that
// error or contradict it, and is left out; a note names the statements
// whose values were not validated.  A block never closed registers nothing:
// the warning that the file has none of its kind follows from it.
#pragma once

#include <cstdint>

#include "checker/diagnostics/collector.h"
#include "lang/reporting.h"

class FindingsOnErrors {
 public:
  // A statement or property of this keyword token had an error.
  void statement_failed(int keyword);
  // A block of this kind (the grammar's symbol; 0: of any kind, a block of
  // no known keyword) was refused or broken.
  void block_failed(int block);

  // A block of this kind, opened at `opening`, registered nothing for want
  // of its `}`.
  void block_unclosed(int block, TextSpan opening);

  // Moves the diagnostics of `found` into `out`, save those that follow
  // from a failure; marked, after statements with errors
  // (`on_errors`), and then the note of what was not validated.
  void hand_over(const Collector &found, Collector &out, bool on_errors) const;

 private:
  unsigned unclosed_blocks_ = 0;
  TextSpan unclosed_openings_[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
  std::uint64_t failed_keywords_ = 0;  // a bit per keyword token
  unsigned failed_blocks_ = 0;         // a bit per kind of block
};
