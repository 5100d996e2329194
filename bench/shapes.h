// Input shapes for the scanner's benchmarks, at any size: the text of a
// long realistic configuration, one long comment, one long quoted string,
// and one long line read in IN_QUOTE.
#pragma once

#include <cstddef>
#include <string>

namespace shapes {

inline std::string repeat(const std::string &unit, size_t bytes) {
  std::string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  return s;
}

// Blocks, numbers, comments and quoted names, as people and scripts write them.
inline std::string realistic(size_t bytes) {
  static const std::string kBlock =
      "; tissue of the layered slab, from the atlas\n"
      "tissue {\n  mus = 10.5, mua = 0.012  g 0.9\n  n 1.37 }   ; scalp\n"
      "source { pos [12.5 -3 0] dir [0, 0, 1] radius 0.5 na 0.3 }\n"
      "detector { position = [ 25 25 0 ] rad 1.25e0 }\n"
      "seg_file \"C:\\data\\head model\\segmented.bin\"\n"
      "nphotons 1000000 seed -17 freq 100 ngates 10 gate_width 1e-10\n"
      "image_x 20 107 image_y 20 107 image_z 0 59\n";
  return repeat(kBlock, bytes);
}

inline std::string one_comment(size_t bytes) { return ";" + std::string(bytes, 'c') + "\n"; }

inline std::string one_quoted_string(size_t bytes) {
  return "seg_file \"" + repeat("dir/sub dir/name.seg ", bytes) + "\"\n";
}

// An opening quote with no closing one: every later token on the line is
// scanned in IN_QUOTE, where each match must know where the line ends.
inline std::string in_quote_line(size_t bytes) {
  return "seg_file \"x " + repeat("seed 5, x = 1.5e3 [ ] ", bytes) + "\n";
}

}  // namespace shapes
