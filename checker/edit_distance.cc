#include "checker/edit_distance.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace {

bool same(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Rows up to this length live on the stack: every keyword fits.
constexpr std::size_t kShortRow = 32;

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // No distance exceeds the longer word's length.
  return edit_distance_within(a, b, std::max(a.size(), b.size()));
}

std::size_t edit_distance_within(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = a.size(), m = b.size();
  // Each edit changes the length by one at most.
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  // Three rows: the one before the previous is needed for transpositions.
  std::array<std::size_t, 3 * (kShortRow + 1)> short_rows;
  std::vector<std::size_t> long_rows;
  std::size_t *rows = short_rows.data();
  if (m > kShortRow) {
    long_rows.resize(3 * (m + 1));
    rows = long_rows.data();
  }
  std::size_t *before = rows, *previous = rows + (m + 1), *row = rows + 2 * (m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  // The least of the previous row; past the limit in two rows in a row, no
  // later cell comes back within it (a transposition reaches back two).
  std::size_t previous_least = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = i;
    std::size_t least = i;
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = same(a[i - 1], b[j - 1]) ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
      least = std::min(least, row[j]);
    }
    if (least > limit && previous_least > limit) return limit + 1;
    previous_least = least;
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return std::min(previous[m], limit + 1);
}
