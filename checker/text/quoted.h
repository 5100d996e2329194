// A word of the language or of the file as the messages set it off: in
// backquotes.
#pragma once

#include <string>
#include <string_view>

std::string quoted(std::string_view text);
