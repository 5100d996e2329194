// The language's messages end in newlines, which a diagnostic does not.
#pragma once

#include <string>

// The language's message without its trailing newlines.
std::string trimmed(const char *message);
