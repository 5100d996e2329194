#include "checker/messages/edit_distance.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace {

// Words up to this length are held on the stack: every keyword fits.
constexpr std::size_t kShortWord = 32;

// A word in lower case, on the stack when short: letters are then compared
// as they are, with no case folded in the inner loop.
class Lowered {
 public:
  explicit Lowered(std::string_view word) {
    char *to = short_;
    if (word.size() > kShortWord) {
      long_.resize(word.size());
      to = long_.data();
    }
    for (std::size_t i = 0; i < word.size(); ++i)
      to[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    text_ = std::string_view(to, word.size());
  }
  // The text points into this object's own storage: a copy would point into
  // the original's.
  Lowered(const Lowered &) = delete;
  Lowered &operator=(const Lowered &) = delete;

  std::string_view text() const { return text_; }

 private:
  char short_[kShortWord];
  std::vector<char> long_;
  std::string_view text_;
};

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // No distance exceeds the longer word's length.
  return edit_distance_within(a, b, std::max(a.size(), b.size()));
}

std::size_t edit_distance_within(std::string_view a, std::string_view b, std::size_t limit) {
  const Lowered lower_a(a), lower_b(b);
  return lower_case_distance_within(lower_a.text(), lower_b.text(), limit);
}

std::size_t lower_case_distance_within(std::string_view a, std::string_view b, std::size_t limit) {
  // No distance exceeds the longer word's length: a larger limit is that
  // length, so that the band's edges (i + limit) and `beyond` cannot wrap
  // round for a limit that means "any".
  limit = std::min(limit, std::max(a.size(), b.size()));
  // Each edit changes the length by one at most.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  // A beginning and an end the words share take no edit: only what lies
  // between is compared, mostly a letter or two for a misspelling.
  while (!a.empty() && !b.empty() && a.front() == b.front()) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a.remove_suffix(1);
    b.remove_suffix(1);
  }
  const std::size_t n = a.size(), m = b.size();
  // Anything beyond the limit counts as just beyond it.
  const std::size_t beyond = limit + 1;
  // Three rows: the one before the previous is needed for transpositions.
  std::array<std::size_t, 3 * (kShortWord + 1)> short_rows;
  std::vector<std::size_t> long_rows;
  std::size_t *rows = short_rows.data();
  if (m > kShortWord) {
    long_rows.resize(3 * (m + 1));
    rows = long_rows.data();
  }
  std::size_t *before = rows, *previous = rows + (m + 1), *row = rows + 2 * (m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = std::min(j, beyond);
  // A cell further than the limit from the diagonal is beyond it: each row
  // is computed in the band of the diagonal only, its cells on either side
  // set beyond for the next row to read. The least of the previous row; past
  // the limit in two rows in a row, no later cell comes back within it (a
  // transposition reaches back two).
  std::size_t previous_least = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t low = i > limit ? i - limit : 1;
    const std::size_t high = std::min(m, i + limit);
    row[low - 1] = low == 1 ? std::min(i, beyond) : beyond;
    std::size_t least = row[low - 1];
    for (std::size_t j = low; j <= high; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      std::size_t cell = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) cell = std::min(cell, before[j - 2] + 1);
      row[j] = std::min(cell, beyond);
      least = std::min(least, row[j]);
    }
    if (high < m) row[high + 1] = beyond;
    if (least > limit && previous_least > limit) return beyond;
    previous_least = least;
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return std::min(previous[m], beyond);
}
