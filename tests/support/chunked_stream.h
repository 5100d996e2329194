// A read-only stream over a copy of some bytes whose reads deliver at most
// the next size of a cycle, and that fails from a chosen offset on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace chunked {

inline constexpr size_t kNever = static_cast<size_t>(-1);

// sizes: the cycle of read sizes (empty: deliver all that is asked).
// fail_at: reads that reach this offset fail (kNever: no failure).
FILE *open(std::string data, std::vector<size_t> sizes = {}, size_t fail_at = kNever);

}  // namespace chunked
