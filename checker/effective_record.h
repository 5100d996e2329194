// The effective record: the record exactly as the simulator input file is
// written from it, every value beside where it came from, as one JSON
// document (docs/effective-record.md describes it, key by key).
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "checker/record_origins.h"
#include "model/sim_config.h"

// A place in a file, counted from 1.
struct LineColumn {
  long long line, column;
};

// Turns a byte offset of the file into its line and column.
using Locate = std::function<LineColumn(SourceOffset)>;

// The document of one converted file: `record` completed and validated,
// `origins` collected while it was read from the file `file`.
nlohmann::ordered_json effective_record(const SimConfig &record, const RecordOrigins &origins,
                                        const std::string &file, const Locate &locate);

// Writes a document or an array of them: each value with its origin on one
// line, two-space indents, keys in the order they were added, bytes that
// are not UTF-8 as U+FFFD (the exact bytes are in the document too,
// wherever that can happen).
std::string dump_effective(const nlohmann::ordered_json &document);
