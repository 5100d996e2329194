// Where the statements behind the record's values were written: the last
// statement of each parameter, and for every tissue type, source and
// detector that registered its closing brace and the property that set
// each of its values.  Fed by the parser's reductions.
#pragma once

#include <vector>

#include "lang/reporting.h"

class StatementPlaces {
 public:
  StatementPlaces();

  // After the reduction of `production` (whose effect has run).
  void reduced(int production, TextSpan span);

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

  std::vector<TextSpan> statements_;
  Block open_;
  bool block_begun_ = false;
  std::vector<Block> tissues_, sources_, detectors_;
  int ntissue_ = 0, nsrc_ = 0, ndet_ = 0;  // the record's counts last seen
};
