// The shape that docs/effective-record.schema.json gives the effective
// record, checked in C++ for the fuzzer: every key present with its type,
// no key beside them, every origin one of the three forms.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Empty when `document` has the shape of one file's effective record;
// otherwise the first thing wrong, with its place in the document.
std::string effective_shape_error(const nlohmann::json &document);
