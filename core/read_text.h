// A configuration text read as lumenprep reads a file, its reports kept.
#pragma once

#include <string>
#include <string_view>

#include "core/memory_streams.h"
#include "model/sim_config.h"

namespace lumen {

struct KeptReading {
  int status;                // lumenprep's status for the file alone
  const SimConfig *record;   // complete and valid when status is 0
  // The stream and offset where the report that ends the run begins
  // (status not 0); null when it is not known.
  FILE *ending_stream = nullptr;
  long ending_offset = 0;
};

// Reads `text` through the text layer into the core's record under a
// clean state (a CleanReading must be alive), printing what lumenprep
// prints on standard output into `out` and on standard error into `err`
// (they may be the same).  Throws std::bad_alloc when memory runs out.
KeptReading read_text(std::string_view text, OutputText &out, OutputText &err);

// What a program prints when memory runs out in `where`.
std::string out_of_memory_message(const char *where);

}  // namespace lumen
