// Where the statements behind the record's values were written: the last
// statement of each parameter, and the closing brace of every tissue type,
// source and detector that registered.  Fed by the parser's reductions.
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

 private:
  std::vector<TextSpan> statements_;
  std::vector<TextSpan> tissues_, sources_, detectors_;
  int ntissue_ = 0, nsrc_ = 0, ndet_ = 0;  // the record's counts last seen
};
