// A string as JSON text, byte for byte as the JSON library writes it with
// UTF-8 kept: text from a file need not be UTF-8, and what is not becomes
// U+FFFD.
#pragma once

#include <string>
#include <string_view>

void append_json_string(std::string &out, std::string_view text);

// A whole number as JSON text, as the JSON library writes one.
void append_json_integer(std::string &out, long long value);
