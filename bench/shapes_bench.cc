// The scanner's cost by input shape and size (1, 10 and 100 MB): linear
// cost shows as equal bytes per second at every size. The counters give
// the buffer's final capacity per input byte (the memory one token needs).
// The whole conversion runs on ten thousand small files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "reader/read_config.h"
#include "reader/text_stream.h"
#include "bench/shapes.h"
#include "lang/lexmod.h"
#include "model/sim_config.h"
#include "output/input_file.h"

namespace {

constexpr size_t kMB = size_t{1} << 20;
constexpr int kScannerBuffer = 16384;
constexpr int kSmallFiles = 10000;

using Maker = std::string (*)(size_t);

const std::string &text_of(Maker make, size_t bytes) {
  static std::map<std::pair<Maker, size_t>, std::string> cache;
  auto [it, fresh] = cache.try_emplace({make, bytes});
  if (fresh) it->second = make(bytes);
  return it->second;
}

// The start state outlives a scan (an unclosed quote leaves IN_QUOTE): a
// quoted word and a newline bring every state back to INITIAL.
void back_to_initial() {
  ScanBuffer *b = yy_scan_string("\"a\"\n");
  while (yylex() != 0) {
  }
  yy_delete_buffer(b);
}

// One scan of `text` from a stream, through a buffer of the scanner's size.
unsigned scan_once(const std::string &text) {
  back_to_initial();
  FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  ScanBuffer *b = yy_create_buffer(f, kScannerBuffer);
  yy_switch_to_buffer(b);
  int tokens = 0;
  while (yylex() != 0) ++tokens;
  benchmark::DoNotOptimize(tokens);
  const unsigned capacity = b->capacity;
  yy_delete_buffer(b);
  std::fclose(f);
  return capacity;
}

void scan_shape(benchmark::State &state, Maker make) {
  const std::string &text = text_of(make, static_cast<size_t>(state.range(0)) * kMB);
  unsigned capacity = 0;
  for (auto _ : state) capacity = scan_once(text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["capacity_per_byte"] = static_cast<double>(capacity) / static_cast<double>(text.size());
}

void Realistic(benchmark::State &s) { scan_shape(s, shapes::realistic); }
void OneComment(benchmark::State &s) { scan_shape(s, shapes::one_comment); }
void OneQuotedString(benchmark::State &s) { scan_shape(s, shapes::one_quoted_string); }
void InQuoteLine(benchmark::State &s) { scan_shape(s, shapes::in_quote_line); }

BENCHMARK(Realistic)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(OneComment)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(OneQuotedString)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(InQuoteLine)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A valid configuration of a few hundred bytes; i varies its numbers.
std::string small_file(int i) {
  return "; run " + std::to_string(i) + "\nnphotons " + std::to_string(1000 + i) + " seed " +
         std::to_string(i) +
         "\nseg_file \"head.bin\"\nfreq 100 start_time 0 gate_width 1e-10 ngates 5\n"
         "dx 1 nxvox 10 nyvox 10 nzvox 10\n"
         "tissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n"
         "source { pos [1 2 0] dir [0 0 2] }\n"
         "detector { pos [5 5 0] rad " +
         std::to_string(1 + i % 3) + " }\n";
}

// read_config and write_input_file for each file, as the program does.
void TenThousandSmallFiles(benchmark::State &state) {
  static std::vector<std::string> files = [] {
    std::vector<std::string> v;
    for (int i = 0; i < kSmallFiles; ++i) v.push_back(small_file(i));
    return v;
  }();
  static SimConfig config;
  size_t bytes = 0;
  back_to_initial();
  for (auto _ : state) {
    for (const std::string &text : files) {
      FILE *f = wrap_text_stream(fmemopen(const_cast<char *>(text.data()), text.size(), "r"));
      std::memset(&config, 0, sizeof config);
      if (read_config(&config, f) != 0) state.SkipWithError("a file did not convert");
      std::fclose(f);
      if (write_input_file(config, "/dev/null") != 0) state.SkipWithError("a file was not written");
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSmallFiles);
}

BENCHMARK(TenThousandSmallFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
