// The converter's reports kept as text: what lumenprep prints while it
// reads one file, up to where its run would end.
#pragma once

#include <string>

#include "core/memory_streams.h"

namespace lumen {

// While it lives, the converter's policies print into `out` (lumenprep's
// standard output) and `err` (its standard error), and a problem that ends
// lumenprep's run (a syntax error, a refused value, an incomplete tissue
// type) is noted instead of ending the process: the reading goes on in
// silence where it must, and nothing after that point is kept.
class ConverterReports {
 public:
  ConverterReports(FILE *out, FILE *err);
  ~ConverterReports();
  ConverterReports(const ConverterReports &) = delete;
  ConverterReports &operator=(const ConverterReports &) = delete;

  // Whether lumenprep's run would have ended with status 1 here.
  bool run_ended() const;
  // Where the report that ended it begins: the stream it went to (null
  // while nothing ended the run, or the parse failed with no report of its
  // own) and the offset in that stream.
  FILE *ending_stream() const;
  long ending_offset() const;
};

}  // namespace lumen
