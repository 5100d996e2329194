// Configurations with the most probes the language allows, 255 sources and
// 255 detectors, for lumenview's benchmarks: the head model's settings, the
// probes, then the run's settings written again and again up to the size
// asked for (the last value counts), so that the same picture comes from a
// file of any size.
//   scattered  probes at random throughout the volume, as many as there are
//              slots: the views are crowded and most labels find no place;
//   array      sources and detectors in turn on a 15 x 34 grid on the
//              surface z = 0, sources pointing in: a dense optode array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace probe_layouts {

constexpr int kProbes = 255;  // of each kind: the language's limit

inline const char *kHead =
    "nphotons 5000000\nseed 7\nseg_file \"head_128x128x90.seg\"\n"
    "freq 100\nstart_time 0\ngate_width 1e-10\nngates 40\n"
    "dx 1.5 dy 1.5 dz 1.5\nnxvox 128 nyvox 128 nzvox 90\n"
    "image_x 20 107\nimage_y 20 107\nimage_z 0 59\n"
    "tissue { mus 19    mua 0.018  g 0.9  n 1.37 }   ; scalp\n"
    "tissue { mus 16    mua 0.016  g 0.9  n 1.43 }   ; skull\n";

inline std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

inline std::string probe(bool source, double x, double y, double z) {
  const std::string pos = "pos [" + number(x) + " " + number(y) + " " + number(z) + "]";
  return source ? "source { " + pos + " dir [0 0 1] radius 1 }\n" : "detector { " + pos + " radius 1.5 }\n";
}

inline std::string scattered() {
  std::string text;
  std::uint64_t state = 25;
  auto uniform = [&](double hi) {  // a fixed sequence, the same on every machine
    state = state * 6364136223846793005u + 1442695040888963407u;
    return hi * static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int k = 0; k < 2 * kProbes; ++k) {
    const double x = uniform(192), y = uniform(192), z = uniform(135);
    text += probe(k < kProbes, x, y, z);
  }
  return text;
}

inline std::string array() {
  std::string text;
  for (int k = 0; k < 2 * kProbes; ++k) text += probe(k % 2 == 0, 12 + 12 * (k % 15), 12 + 5 * (k / 15), 0);
  return text;
}

// The settings the file repeats: numbers, keywords and a comment.
inline const char *kFiller = "freq 100\nstart_time 0\ngate_width 1e-10\nngates 40\ndx 1.5 dy 1.5 dz 1.5 ; voxel size in mm\n";

// The configuration of the layout, padded to about `bytes`.
inline std::string configuration(const std::string &probes, std::size_t bytes) {
  std::string text = kHead + probes;
  const std::string filler = kFiller;
  text.reserve(bytes + filler.size());
  while (text.size() + filler.size() <= bytes) text += filler;
  return text;
}

}  // namespace probe_layouts
