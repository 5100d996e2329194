/*
 * Holds one byte limit for the whole process, parses sizes into bytes, and words the refusal from
 * the limit in force.
 */
#include "reader/input_limit.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
unsigned long long limit = DEFAULT_MAX_INPUT;
}  // namespace

unsigned long long max_input() { return limit; }

void set_max_input(unsigned long long bytes) { limit = bytes; }

bool parse_max_input(const char *text, unsigned long long &bytes) {
  if (text[0] < '0' || text[0] > '9') return false;  // no sign, no blank
  char *end = nullptr;
  // strtoull tells overflow through errno and does not reset it on success, so an old error would
  // reject a good number.
  errno = 0;
  const unsigned long long count = std::strtoull(text, &end, 10);
  if (errno != 0 || count == 0) return false;
  unsigned long long unit = 1;
  switch (*end) {
    case '\0': break;
    case 'K': unit = 1ULL << 10; break;
    case 'M': unit = 1ULL << 20; break;
    case 'G': unit = 1ULL << 30; break;
    default: return false;
  }
  if (*end != '\0' && end[1] != '\0') return false;
  // Dividing avoids a product that wraps: with a 64-bit type and G, 17179869183 passes and
  // 17179869184 is refused.
  if (count > ULLONG_MAX / unit) return false;
  bytes = count * unit;
  return true;
}

std::string over_max_input() {
  return "holds more than " + std::to_string(limit) +
         " bytes, the limit on a configuration file (--max-input changes it)";
}
