// The three ways lumenprep is called, timed as whole processes:
//   Runs1000    1,000 separate runs on examples/typical.cfg, each beside a
//               run of do_nothing (a dynamically linked C program that
//               does nothing, bench/do_nothing.c), in turn: the time is
//               lumenprep's alone; counters give a call's microseconds,
//               the floor's, what lumenprep costs beyond it, and the
//               ratio of the two (of_floor);
//   Files10000  one run that converts 10,000 small files;
//   File40MB    one run on a 40 MB configuration.
// Usage: call_shapes_bench [benchmark flags] [PROGRAM...]
// Each PROGRAM (default: the lumenprep built beside this benchmark) gets the
// three shapes, so that an old and a new binary compare in one run.  The
// programs write to standard output, which goes to /dev/null: the figures
// are the programs' own, not a file system's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/shapes.h"
#include "bench/spawn.h"

namespace {

constexpr int kRuns = 1000;
constexpr int kSmallFiles = 10000;
constexpr size_t kLargeBytes = size_t{40} << 20;

bool run(const std::string &program, const std::vector<std::string> &args) { return spawn::run(program, args).ok; }

void write_file(const std::string &name, const std::string &text) { std::ofstream(name, std::ios::binary) << text; }

std::string read_file(const char *name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A valid configuration of a few hundred bytes; i varies its numbers.
std::string small_file(int i) {
  return "; run " + std::to_string(i) + "\nnphotons " + std::to_string(1000 + i) + " seed " + std::to_string(i) +
         "\nseg_file \"head.bin\"\nfreq 100 start_time 0 gate_width 1e-10 ngates 5\n"
         "dx 1 nxvox 10 nyvox 10 nzvox 10\ntissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n"
         "source { pos [1 2 0] dir [0 0 2] }\ndetector { pos [5 5 0] rad " +
         std::to_string(1 + i % 3) + " }\n";
}

// The typical file, then one source block and the run's settings, written
// over and over: a valid file of vectors, numbers, keywords and comments.
std::string large_file(const std::string &typical) {
  const std::string probe = "  pos [12.5 -3 0] dir [0, 0, 1]  radius = 0.5, na 0.3   ; probe\n";
  const std::string settings = "nphotons 1000000 seed -17 freq 100\nngates 10, gate_width 1e-10 ; run\n";
  return typical + "source {\n" + shapes::repeat(probe, kLargeBytes / 2) + "}\n" +
         shapes::repeat(settings, kLargeBytes / 2);
}

struct Fixture {
  std::vector<std::string> small_args;
};

const Fixture &fixture() {
  static const Fixture f = [] {
    Fixture f;
    const std::string typical = read_file(LUMENPREP_TYPICAL_CFG);
    write_file("typical.cfg", typical);
    for (int i = 0; i < kSmallFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "s%05d.cfg", i);
      write_file(name, small_file(i));
      f.small_args.push_back(name);
    }
    write_file("large.cfg", large_file(typical));
    return f;
  }();
  return f;
}

void Runs1000(benchmark::State &state, const std::string &program) {
  fixture();
  double calls = 0, floor = 0;
  for (auto _ : state) {
    double these = 0;
    for (int i = 0; i < kRuns; ++i) {
      const spawn::Cost call = spawn::run(program, {"typical.cfg"});
      const spawn::Cost nothing = spawn::run(DO_NOTHING_PROGRAM, {"typical.cfg"});
      if (!call.ok || !nothing.ok) state.SkipWithError("a run failed");
      these += call.wall;
      floor += nothing.wall;
    }
    calls += these;
    state.SetIterationTime(these);
  }
  const double runs = static_cast<double>(state.iterations()) * kRuns;
  state.counters["call_us"] = calls / runs * 1e6;
  state.counters["floor_us"] = floor / runs * 1e6;
  state.counters["beyond_us"] = (calls - floor) / runs * 1e6;
  state.counters["of_floor"] = calls / floor;
}

void Files10000(benchmark::State &state, const std::string &program) {
  const Fixture &f = fixture();
  for (auto _ : state)
    if (!run(program, f.small_args)) state.SkipWithError("the run failed");
}

void File40MB(benchmark::State &state, const std::string &program) {
  fixture();
  for (auto _ : state)
    if (!run(program, {"large.cfg"})) state.SkipWithError("the run failed");
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    char path[PATH_MAX];
    if (realpath(argv[i], path) == nullptr) {
      std::perror(argv[i]);
      return 2;
    }
    programs.push_back(path);
  }
  if (programs.empty()) programs.push_back(LUMENPREP_PROGRAM);
  // The fixture's files go into a directory of their own, named relative to
  // it: a path that begins with '/' would be an option.
  char dir[] = "/tmp/call_shapes.XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
    std::perror("call_shapes_bench");
    return 2;
  }
  for (const std::string &p : programs) {
    benchmark::RegisterBenchmark(("Runs1000/" + p).c_str(), Runs1000, p)->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::RegisterBenchmark(("Files10000/" + p).c_str(), Files10000, p)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("File40MB/" + p).c_str(), File40MB, p)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::system(("rm -rf " + std::string(dir)).c_str());
  return 0;
}
