// The scanner against the limit of its own table walk: one dependent load
// per byte, s = T[s + class(b)], over the same bytes in the same process.
// The counter `of_limit` is the scanner's speed as a share of that loop's.
// It can pass 1: the scanner drops separators and searches comments without
// the table walk, and a match does not wait for the one before it, so
// matches overlap where the processor has room for them (the figure then
// varies with the load on the machine more than the loop's does).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/shapes.h"
#include "lang/lexmod.h"
#include "lang/scan_tables.h"

TokenValue yylval;
void yyerror(const char *) {}
int yyparse(void) { return 0; }

namespace {

using Clock = std::chrono::steady_clock;

// The automaton's rows with every end of a match folded into the next
// match's first step, so that the walk never leaves the table.
std::vector<yy_state_t> dense_rows() {
  const size_t rows = kScanSkipEnd;
  std::vector<yy_state_t> t(rows);
  const size_t entry = yy_entry[SCAN_INITIAL];
  for (size_t r = 0; r < rows; r += kScanClasses)
    for (size_t c = 0; c < static_cast<size_t>(kScanClasses); ++c) {
      size_t next = yy_nxt[r + c];
      if (next >= kScanSkipEnd) next = yy_nxt[entry + c];
      t[r + c] = static_cast<yy_state_t>(next < kScanSkipEnd ? next : entry);
    }
  return t;
}

[[gnu::noinline]] size_t walk(const std::vector<yy_state_t> &t, const std::string &text) {
  size_t s = yy_entry[SCAN_INITIAL];
  for (unsigned char b : text) s = t[s + yy_ec[b]];
  return s;
}

int scan(std::string &text) {
  ScanBuffer *b = yy_scan_buffer(text.data(), static_cast<unsigned>(text.size()));
  int tokens = 0;
  while (yylex() != 0) ++tokens;
  yy_delete_buffer(b);
  return tokens;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void ScannerAgainstLimit(benchmark::State &state) {
  const std::string bytes = shapes::realistic(size_t{1} << 20);
  std::string text = bytes + std::string(2, '\0');
  const std::vector<yy_state_t> rows = dense_rows();
  double scanner = 0, limit = 0;
  for (auto _ : state) {
    // The scanner writes end marks into its text: a fresh copy each time.
    state.PauseTiming();
    text.replace(0, bytes.size(), bytes);
    state.ResumeTiming();
    Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(scan(text));
    Clock::time_point t1 = Clock::now();
    benchmark::DoNotOptimize(walk(rows, bytes));
    Clock::time_point t2 = Clock::now();
    scanner += seconds(t1 - t0);
    limit += seconds(t2 - t1);
  }
  const double total = static_cast<double>(state.iterations()) * static_cast<double>(bytes.size());
  state.counters["scanner_MBps"] = total / scanner / 1e6;
  state.counters["limit_MBps"] = total / limit / 1e6;
  state.counters["of_limit"] = limit / scanner;
}

BENCHMARK(ScannerAgainstLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
