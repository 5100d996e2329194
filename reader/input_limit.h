// The most bytes of one configuration file that are read: a file that holds
// more is refused once that many have been read, so that an endless input
// (a device such as /dev/zero, a pipe whose writer never stops) ends with a
// message rather than running on without end or filling the memory.
#pragma once

#include <string>

inline constexpr unsigned long long DEFAULT_MAX_INPUT = 1ULL << 30;  // 1 GiB

// The limit in force; DEFAULT_MAX_INPUT until set.
unsigned long long max_input();
void set_max_input(unsigned long long bytes);

// What a --max-input option takes, for its programs' messages.
inline constexpr const char *MAX_INPUT_VALUES = "a size in bytes, such as 65536, 512K, 64M or 2G";

// The value of a --max-input option: a whole number of bytes, at least 1,
// or of KiB, MiB or GiB with the suffix K, M or G ("512M"). Result: false
// for anything else, `bytes` then unchanged.
bool parse_max_input(const char *text, unsigned long long &bytes);

// What the refusal of a file says after its name: "holds more than
// <limit> bytes, the limit on a configuration file (--max-input changes it)".
std::string over_max_input();
