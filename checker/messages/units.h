// Units written after numbers: the language has none (lengths in mm, times
// in s, coefficients per mm, the frequency in MHz), so a unit tells what the
// number would be in the statement's own unit.
#pragma once

#include <string>

struct NumberWithUnit {
  std::string number;  // as written
  std::string unit;    // the rest of the word
};

// Splits a word such as "100MHz", "0.1ns" or "10/mm" into its leading
// number and a unit after it.  False when the word does not start with a
// number or nothing that looks like a unit follows.
bool split_unit(const std::string &word, NumberWithUnit &out);

// Whether the word is a unit people write after numbers ("cm", "MHz", "ns").
bool is_unit_name(const std::string &word);

// The unit of the number after keyword token `keyword` ("MHz", "mm", ...),
// or nullptr for counts, flags and dimensionless values.
const char *keyword_unit(int keyword);

// What to write instead: "`freq` is in MHz: write `100`".
// `replacement`, when given, receives the number to write, or stays empty
// when the hint names none.
std::string unit_hint(int keyword, const NumberWithUnit &n, std::string *replacement = nullptr);
