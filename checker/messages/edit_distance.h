// How far two words are apart, for "did you mean".
#pragma once

#include <cstddef>
#include <string_view>

// The optimal string alignment distance: insertions, deletions,
// substitutions and transpositions of neighbours each count 1; letters are
// compared without case.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The same distance when it is at most `limit`, and limit + 1 otherwise:
// a search for the nearest word needs no more, and stops early.
std::size_t edit_distance_within(std::string_view a, std::string_view b, std::size_t limit);

// The same for words already in lower case, compared as they are: a search
// over many words folds its own once.
std::size_t lower_case_distance_within(std::string_view a, std::string_view b, std::size_t limit);
