// What a file says twice: a statement given again with another value (the
// last counts, and the earlier is lost without a word), and a tissue, source
// or detector block the same as an earlier one.  Fed by the parser's
// reductions, with the record as each effect leaves it.
#pragma once

#include <string>
#include <vector>

#include "checker/diagnostics/collector.h"
#include "lang/reporting.h"
#include "model/sim_config.h"

class Repeats {
 public:
  explicit Repeats(Collector &out) : out_(&out) {}

  void reduced(int production, TextSpan span, const SimConfig &record);

 private:
  // A statement's value as the record holds it after its effect.
  struct Value {
    bool given = false;
    TextSpan at{-1, -1};
    std::string shown;  // as the message names it
  };
  void registered(int block, int index, const SimConfig &record);

  Collector *out_;
  std::vector<Value> last_;          // by production
  TextSpan open_{-1, -1};            // the keyword and `{` of the block being read
  bool closed_ = false;              // and its `}` read: another registers it again
  std::vector<TextSpan> tissues_, sources_, detectors_;  // the openings of those registered
};
