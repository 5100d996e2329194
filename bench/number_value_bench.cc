// The values of INTEGER and FLOAT tokens, as the scanner asks for them: in
// place in a buffer, each token terminated just before its value is taken
// (the store a wide load would have to wait for), one value after another.
// The reals also by strtod alone and by std::from_chars, on the realistic
// text's reals and on long ones (beyond the scanner's own arithmetic: more
// than fifteen characters, or a power of ten beyond 22), which the scanner
// hands to strtod.  std::from_chars lives in the C++ runtime, which
// lexmod.o may not need: these figures say what it would give elsewhere.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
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

// Long reals as people and programs write them: constants to full
// precision, tiny and huge magnitudes, printf's %.17g.
Tokens long_reals() {
  Tokens t(false);
  t.text.clear();
  t.at.clear();
  const char *const kReals[] = {"6.02214076e23", "1.602176634e-19", "0.1234567890123456789", "2.718281828459045",
                                "3.14159265358979312", "1e-30", "-4.9e-324", "1.7976931348623157e308",
                                "0.30000000000000004", "123456789012345678", "9.81e-25", "-0.000000000000001234"};
  for (int round = 0; round < 64; ++round)
    for (const char *r : kReals) {
      t.at.emplace_back(t.text.size(), static_cast<int>(std::strlen(r)));
      t.text += r;
      t.text += ' ';
    }
  return t;
}

enum class Conversion { scanner, strtod, from_chars };

void Reals(benchmark::State &state, Conversion how, bool longer) {
  Tokens tokens = longer ? long_reals() : Tokens(false);
  char *text = tokens.text.data();
  const bool c_point = scan_point_is_c();
  for (auto _ : state)
    for (auto [start, length] : tokens.at) {
      text[start + length] = 0;
      double v = 0;
      switch (how) {
        case Conversion::scanner: v = scan_real_value(text + start, length, c_point); break;
        case Conversion::strtod: v = std::strtod(text + start, nullptr); break;
        case Conversion::from_chars: std::from_chars(text + start, text + start + length, v); break;
      }
      benchmark::DoNotOptimize(v);
      text[start + length] = ' ';
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tokens.at.size()));
}
BENCHMARK_CAPTURE(Reals, scanner, Conversion::scanner, false);
BENCHMARK_CAPTURE(Reals, strtod, Conversion::strtod, false);
BENCHMARK_CAPTURE(Reals, from_chars, Conversion::from_chars, false);
BENCHMARK_CAPTURE(Reals, scanner_long, Conversion::scanner, true);
BENCHMARK_CAPTURE(Reals, strtod_long, Conversion::strtod, true);
BENCHMARK_CAPTURE(Reals, from_chars_long, Conversion::from_chars, true);

}  // namespace

BENCHMARK_MAIN();
