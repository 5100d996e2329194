// lumenview against lumenprep on the same file, as whole processes: a
// configuration of 255 sources and 255 detectors (bench/probe_layouts.h)
// of 4, 40 and 400 MB, the two programs run in turn, A B A B, so that a
// drift of the machine's speed moves both.  Counters: each program's
// seconds of processor time per run (user and system, as the kernel
// accounts for the child), `ratio` lumenview's over lumenprep's, and
// lumenview's MB/s, which holds from 4 to 400 MB when its cost grows with
// the file alone.
// Usage: lumenview_bench [benchmark flags] [LUMENVIEW LUMENPREP]...
// Each pair (default: the programs built beside this benchmark) gets every
// file, so that an old build and a new one compare in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/probe_layouts.h"
#include "bench/spawn.h"

namespace {

constexpr std::size_t kMB = 1000 * 1000;

struct Layout {
  const char *name;
  std::string (*probes)();
};
constexpr Layout kLayouts[] = {{"scattered", probe_layouts::scattered}, {"array", probe_layouts::array}};

// The file of the layout and size, written once and kept until the end of
// the run (in a directory removed then).
std::string file_of(const Layout &layout, int mb) {
  const std::string name = std::string(layout.name) + "_" + std::to_string(mb) + ".cfg";
  if (access(name.c_str(), R_OK) != 0)
    std::ofstream(name, std::ios::binary) << probe_layouts::configuration(layout.probes(), static_cast<std::size_t>(mb) * kMB);
  return name;
}

void Ratio(benchmark::State &state, std::string view, std::string prep, Layout layout) {
  const int mb = static_cast<int>(state.range(0));
  const std::string file = file_of(layout, mb);
  double view_cpu = 0, prep_cpu = 0, view_wall = 0, prep_wall = 0;
  for (auto _ : state) {
    const spawn::Cost v = spawn::run(view, {"-o", "/dev/null", file});
    const spawn::Cost p = spawn::run(prep, {"-o", "/dev/null", file});
    if (!v.ok || !p.ok) {
      state.SkipWithError("a run failed");
      break;
    }
    view_cpu += v.cpu, prep_cpu += p.cpu, view_wall += v.wall, prep_wall += p.wall;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["lumenview_s"] = view_cpu / runs;
  state.counters["lumenprep_s"] = prep_cpu / runs;
  state.counters["ratio"] = view_cpu / prep_cpu;
  state.counters["wall_ratio"] = view_wall / prep_wall;
  state.counters["lumenview_MBps"] = mb * runs / view_cpu;
}

std::string real_path(const char *name) {
  char path[PATH_MAX];
  if (realpath(name, path) == nullptr) {
    std::perror(name);
    std::exit(2);
  }
  return path;
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::pair<std::string, std::string>> pairs;
  if (argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s [benchmark flags] [LUMENVIEW LUMENPREP]...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) pairs.emplace_back(real_path(argv[i]), real_path(argv[i + 1]));
  if (pairs.empty()) pairs.emplace_back(LUMENVIEW_PROGRAM, LUMENPREP_PROGRAM);
  // The files go into a directory of their own, named relative to it.
  char dir[] = "/tmp/lumenview_bench.XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
    std::perror("lumenview_bench");
    return 2;
  }
  for (const Layout &layout : kLayouts)
    for (const auto &[view, prep] : pairs)
      benchmark::RegisterBenchmark((std::string(layout.name) + "/" + view).c_str(), Ratio, view, prep, layout)
          ->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::system(("rm -rf " + std::string(dir)).c_str());
  return 0;
}
