// lumenview's picture of a record with 255 sources and 255 detectors, in
// process: the layout of the three views (label placement above all) and
// the SVG text, by probe layout (bench/probe_layouts.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "reader/read_config.h"
#include "bench/probe_layouts.h"
#include "picture/geometry_picture.h"

namespace {

const SimConfig *record_of(const std::string &probes) {
  const std::string text = probe_layouts::configuration(probes, 0);
  FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  static SimConfig c;
  const int status = read_config(&c, f);
  std::fclose(f);
  return status == 0 ? &c : nullptr;
}

void Picture(benchmark::State &state, std::string (*layout)()) {
  const SimConfig *c = record_of(layout());
  if (c == nullptr) {
    state.SkipWithError("the configuration does not read");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string svg = picture::geometry_picture(*c);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(Picture, scattered, probe_layouts::scattered)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, array, probe_layouts::array)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
