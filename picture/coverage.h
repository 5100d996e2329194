// The pixels that lie wholly inside something drawn, kept as bits so that
// whether a box holds any of them takes a few words.  A label whose box
// holds such a pixel overlaps what is drawn there, so label placement
// rejects most places in a crowded view without looking at the objects;
// a box that holds none may still touch one, and is asked of them.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/pixel_geometry.h"

namespace picture {

class Coverage {
 public:
  // Square cells of one pixel on whole coordinates, over `area`, none
  // covered yet.
  explicit Coverage(const Box &area);

  // Marks the cells that lie strictly inside the box or the disc: any box
  // that holds such a cell overlaps it by overlap()'s test.
  void cover(const Box &b);
  void cover(const Disc &d);
  // Makes the marks ready to be asked about; nothing more may be marked.
  void seal();

  // Whether the box holds a whole cell that is marked (after seal()).
  [[gnu::always_inline]] bool holds_covered(const Box &b) const {
    return within(b) ? holds_covered_within(b) : holds_covered_anywhere(b);
  }
  // Whether the box lies within the area, as a label's box inside the
  // region it was made for does.
  bool within(const Box &b) const {
    return b.x0 >= lo_x_ && b.x1 <= hi_x_ && b.y0 >= lo_y_ && b.y1 <= hi_y_;
  }
  // holds_covered() for a box within the area: the floors and ceilings
  // directly, and a label's rows as one stripe, its columns a word or two
  // of it.
  [[gnu::always_inline]] bool holds_covered_within(const Box &b) const {
    const int i0 = ceil_of(b.x0) - x0_, i1 = floor_of(b.x1) - x0_ - 1;
    const int j0 = ceil_of(b.y0) - y0_, j1 = floor_of(b.y1) - y0_ - 1;
    const int rows = j1 - j0 + 1;
    if (i0 > i1 || rows <= 0 || rows > kMaxStripe || i1 - i0 >= 64) [[unlikely]]
      return holds_covered_in_cells(i0, j0, i1, j1);
    return any_in_two_words(stripe(rows), j0, i0, i1);
  }

 private:
  // Rows are asked about kBand at a time: a band's bits are those of its
  // rows together, and a label is taller than a band.
  static constexpr int kBand = 8;
  // The rows of a box up to this height are asked about as one stripe: the
  // bits of that many rows together, made the first time a box of that
  // height is asked about.  Labels come in a height or two.
  static constexpr int kMaxStripe = 64;

  static int floor_of(double v) {
    const int i = static_cast<int>(v);
    return i - (i > v);
  }
  static int ceil_of(double v) {
    const int i = static_cast<int>(v);
    return i + (i < v);
  }
  void mark(int i, int j) {
    rows_[static_cast<std::size_t>(j) * words_ + static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63);
  }
  // Whether the row (of `bits`, rows_ or bands_) has a bit in i0..i1.
  bool any_in(const std::vector<std::uint64_t> &bits, int j, int i0, int i1) const {
    const std::uint64_t *row = bits.data() + static_cast<std::size_t>(j) * words_;
    const int w0 = i0 >> 6, w1 = i1 >> 6;
    const std::uint64_t first = ~std::uint64_t{0} << (i0 & 63), last = ~std::uint64_t{0} >> (63 - (i1 & 63));
    if (w0 == w1) return (row[w0] & first & last) != 0;
    if ((row[w0] & first) != 0 || (row[w1] & last) != 0) return true;
    for (int w = w0 + 1; w < w1; ++w)
      if (row[w] != 0) return true;
    return false;
  }
  // any_in() for a span of at most 64 columns, without a branch.
  bool any_in_two_words(const std::uint64_t *bits, int j, int i0, int i1) const {
    const std::uint64_t *row = bits + static_cast<std::size_t>(j) * words_;
    const int w0 = i0 >> 6, w1 = i1 >> 6;
    const std::uint64_t first = ~std::uint64_t{0} << (i0 & 63), last = ~std::uint64_t{0} >> (63 - (i1 & 63));
    // All ones where the span reaches into a second word: masks rather than
    // a branch, which would go either way unpredictably.
    const std::uint64_t two = std::uint64_t{0} - static_cast<std::uint64_t>(w0 != w1);
    return ((row[w0] & first & (last | two)) | (row[w1] & last & two)) != 0;
  }
  // The stripe of `rows` rows: by row j, the bits of rows j to j + rows - 1.
  const std::uint64_t *stripe(int rows) const {
    const std::vector<std::uint64_t> &s = stripes_[static_cast<std::size_t>(rows)];
    return s.empty() ? make_stripe(rows) : s.data();
  }
  const std::uint64_t *make_stripe(int rows) const;
  // Whether a cell of columns i0..i1 and rows j0..j1 is marked.
  bool any_marked(int i0, int j0, int i1, int j1) const {
    if (j1 - j0 + 1 < kBand) {
      for (int j = j0; j <= j1; ++j)
        if (any_in(rows_, j, i0, i1)) return true;
      return false;
    }
    // Bands from j0 on, the last ending at j1: together exactly the rows.
    for (int j = j0;; j += kBand) {
      if (j > j1 - kBand + 1) j = j1 - kBand + 1;
      if (any_in(bands_, j, i0, i1)) return true;
      if (j == j1 - kBand + 1) return false;
    }
  }
  bool holds_covered_anywhere(const Box &b) const;
  // Whether a whole cell of columns i0..i1 and rows j0..j1 is marked.
  bool holds_covered_in_cells(int i0, int j0, int i1, int j1) const;

  int x0_, y0_;  // the corner of the first cell
  int nx_, ny_;
  double lo_x_, lo_y_, hi_x_, hi_y_;  // the area's edges
  std::size_t words_;  // 64-bit words in a row
  std::vector<std::uint64_t> rows_;   // by row: a bit for each marked cell
  std::vector<std::uint64_t> bands_;  // by row: the bits of it and the kBand - 1 rows below
  mutable std::vector<std::vector<std::uint64_t>> stripes_ = std::vector<std::vector<std::uint64_t>>(kMaxStripe + 1);
};

}  // namespace picture
