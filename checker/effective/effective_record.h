// The effective record: the record exactly as the simulator input file is
// written from it, every value beside where it came from, as one JSON
// document (docs/effective-record.md describes it, key by key).
#pragma once

#include <functional>
#include <string>

#include "checker/effective/record_origins.h"
#include "model/sim_config.h"

// A place in a file, counted from 1.
struct LineColumn {
  long long line, column;
};

// Turns a byte offset of the file into its line and column.
using Locate = std::function<LineColumn(SourceOffset)>;

// Appends the document of one converted file to `out`: `record` completed
// and validated, `origins` collected while it was read from the file
// `file`. Each value with its origin on one line, two-space indents, keys
// in the order docs/effective-record.md gives, bytes that are not UTF-8 as
// U+FFFD (the exact bytes are in the document too, wherever that can
// happen); written as it is made, no JSON value built.
void write_effective_record(std::string &out, const SimConfig &record, const RecordOrigins &origins,
                            const std::string &file, const Locate &locate);
