// Numbers as the checker's messages write them.
#pragma once

#include <string>

// A value as the messages show it: shortest form, no trailing zeros.
std::string number(double value);
// A value as given, where it explains a refusal: the shortest text that
// reads back as the same double, so that two different values never look
// equal (`dy 1.0000000001`, not `dy 1`).
std::string given_number(double value);
