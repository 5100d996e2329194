// Where the statements behind the record's values were written: the last
// statement of each parameter, and for every tissue type, source and
// detector that registered its closing brace and the property that set
// each of its values.  Fed by the parser's reductions.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "lang/reporting.h"

class StatementPlaces {
 public:
  StatementPlaces();

  // After the reduction of `production` (whose effect has run).
  void reduced(int production, TextSpan span);
  // The same for a parameter or a flag setting, which it only notes: most
  // of the reductions of a long file.
  const TextSpan &statement_read(int production, long long begin, long long end) {
    registered_ = false;
    TextSpan &noted = statements_[static_cast<std::size_t>(production)];
    noted.begin = begin;
    // Apart: the compiler would else make the halves a pair in memory first
    // and copy it, a load that waits on the two stores before it (once a
    // statement, most of the cost of noting it).
    std::atomic_signal_fence(std::memory_order_relaxed);
    noted.end = end;
    return noted;
  }
  // Whether the last reduction registered a tissue type, source or detector.
  bool registered() const { return registered_; }

  // Each span of a statement, or of the block being read, for its places
  // to be noted while the text is at hand; the spans of the block
  // registered last; those of every block registered.
  template <class Visit>
  void spans(Visit visit) const {
    for (const TextSpan &s : statements_)
      if (s.begin >= 0) visit(s);
    block_spans(open_, visit);
  }
  template <class Visit>
  void last_registered(Visit visit) const {
    if (registered_) block_spans(*last_registered_, visit);
  }
  template <class Visit>
  void blocks(Visit visit) const {
    for (const std::vector<Block> *list : {&tissues_, &sources_, &detectors_})
      for (const Block &b : *list) block_spans(b, visit);
  }

  // The last statement of this production (a parameter or a flag setting), or {-1, -1}.
  TextSpan statement(int production) const;
  // The closing brace of tissue type `type` (from 1), source or detector
  // `index` (from 0), or {-1, -1}.
  TextSpan tissue(int type) const;
  TextSpan source(int index) const;
  TextSpan detector(int index) const;
  // The property of keyword token `keyword` that set a value of that
  // tissue type, source or detector, or {-1, -1} when none did.
  TextSpan tissue_property(int type, int keyword) const;
  TextSpan source_property(int index, int keyword) const;
  TextSpan detector_property(int index, int keyword) const;
  // The same in the block being read.
  TextSpan open_property(int keyword) const;

  // The parameter, flag setting or property of the block being read that
  // ends last, before offset `before`: its production (0 for none) and span.
  int last_ended(long long before, TextSpan &span) const;
  // Whether any statement was read, or a block begun.
  bool any() const;

 private:
  // A block's places: its `}`, and the last property of each of its four
  // keywords (mus, mua, g, n; pos, dir, rad, na).
  struct Block {
    TextSpan brace{-1, -1};
    TextSpan property[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    int production[4] = {0, 0, 0, 0};  // of each property
  };
  static TextSpan property_of(const std::vector<Block> &blocks, int i, int keyword);
  template <class Visit>
  static void block_spans(const Block &b, Visit visit) {
    if (b.brace.begin >= 0) visit(b.brace);
    for (const TextSpan &s : b.property)
      if (s.begin >= 0) visit(s);
  }

  std::vector<TextSpan> statements_;
  Block open_;
  bool block_begun_ = false;
  std::vector<Block> tissues_, sources_, detectors_;
  int ntissue_ = 0, nsrc_ = 0, ndet_ = 0;  // the record's counts last seen
  bool registered_ = false;
  const Block *last_registered_ = nullptr;
};
