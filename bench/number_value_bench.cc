// The values of INTEGER and FLOAT tokens, as the scanner asks for them: in
// place in a buffer, each token terminated just before its value is taken
// (the store a wide load would have to wait for), one value after another.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/shapes.h"
#include "lang/scan_number.h"

namespace {

// The integers or the reals of the realistic text (bench/shapes.h), one
// after another in its order, each followed by a blank: its words outside
// comments and quotes that are made of number characters alone.
struct Tokens {
  std::string text;
  std::vector<std::pair<size_t, int>> at;  // start, length
  explicit Tokens(bool integers) {
    const std::string source = shapes::realistic(size_t{1} << 16);
    for (size_t i = 0; i < source.size(); ++i) {
      if (source[i] == ';' || source[i] == '"') {
        i = source.find(source[i] == ';' ? '\n' : '"', i + 1);
        continue;
      }
      const char *word = source.c_str() + i;
      const size_t length = std::strcspn(word, " ,=[]{}\n");
      const bool integer = std::strspn(word, "0123456789+-") == length;
      if (length > 0 && std::strspn(word, "0123456789+-.eE") == length && integer == integers) {
        at.emplace_back(text.size(), static_cast<int>(length));
        text.append(word, length);
        text += ' ';
      }
      i += length;
    }
  }
};

void IntegerValues(benchmark::State &state) {
  Tokens tokens(true);
  char *text = tokens.text.data();
  for (auto _ : state)
    for (auto [start, length] : tokens.at) {
      text[start + length] = 0;
      benchmark::DoNotOptimize(scan_integer_value(text + start, length));
      text[start + length] = ' ';
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tokens.at.size()));
}
BENCHMARK(IntegerValues);

void RealValues(benchmark::State &state) {
  Tokens tokens(false);
  char *text = tokens.text.data();
  const bool c_point = scan_point_is_c();
  for (auto _ : state)
    for (auto [start, length] : tokens.at) {
      text[start + length] = 0;
      benchmark::DoNotOptimize(scan_real_value(text + start, length, c_point));
      text[start + length] = ' ';
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tokens.at.size()));
}
BENCHMARK(RealValues);

}  // namespace

BENCHMARK_MAIN();
