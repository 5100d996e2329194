// What a statement or property takes, in words, from the table of the
// language's keywords (lang/keywords.h): the kind of its value and its
// unit, "two integers, the first and the last voxel, counted from 0".
#pragma once

#include <string>

// What keyword token `keyword` takes after it; empty for a block's keyword
// and for a token that is no keyword.
std::string takes_in_words(int keyword);

// A statement of that keyword written whole, the keyword spelt as
// `written`: "img_x 0 9"; for a flag, its setting: "set_flag mirror 1".
std::string example_of(int keyword, const std::string &written);
