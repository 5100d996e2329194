// Where the statements behind the record's values were written: the last
// statement of each parameter, and the closing brace of every tissue type,
// source and detector that registered.  Fed by the parser's reductions.
#pragma once

#include <atomic>
#include <vector>

#include "lang/reporting.h"

class StatementPlaces {
 public:
  StatementPlaces();

  // After the reduction of `production` (whose effect has run).
  void reduced(int production, TextSpan span);
  // The same for a parameter or a flag setting, which it only notes.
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
  // Each span held, for its places to be noted.
  template <class Visit>
  void spans(Visit visit) const {
    for (const TextSpan &s : statements_)
      if (s.begin >= 0) visit(s);
  }
  // The closing braces of the blocks registered.
  template <class Visit>
  void blocks(Visit visit) const {
    for (const std::vector<TextSpan> *list : {&tissues_, &sources_, &detectors_})
      for (const TextSpan &s : *list)
        if (s.begin >= 0) visit(s);
  }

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
  bool registered_ = false;
};
