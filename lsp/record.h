// The effective record (lumencheck --effective's document) as the server
// uses it: each value as the text shows it, with where it came from, the
// fields in the order lumencheck writes them.  Read from the core's JSON
// once for each version of a text (lsp/record.cc), so that the features
// that tell values work on these types alone.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lsp {

struct RecordField {
  std::string value;  // as the text shows it: "[1 2 0]", "\"head.bin\"", "1e-10"
  std::string from;   // "file", "default" or "derived"
  int line = 0;       // for a value from the file
  std::string rule;   // for a derived value: how it was derived
};

// A record's or a block entry's fields by key, in the record's order.
using RecordFields = std::vector<std::pair<std::string, RecordField>>;

// The field of `key`, or null.
const RecordField *field_of(const RecordFields &fields, std::string_view key);

struct EffectiveRecord {
  bool converts = false;  // false: the text does not convert, and the rest is empty
  RecordFields fields;
  // The entries the blocks registered, in the order of their indices.
  std::vector<RecordFields> tissues, sources, detectors;
};

// The record of lumencheck --effective's document; one that does not
// convert for a document that is not one.
EffectiveRecord read_effective_record(std::string_view document);

}  // namespace lsp
