// Scanner throughput, in bytes per second, over memory and over a stream.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "lang/lexmod.h"

// The scanner library's outside symbols are defined here, so the benchmark links without a parser.
TokenValue yylval;
void yyerror(const char *) {}
// Returns at once without calling yylex(), so parsefile() leaves every token of the stream for
// drain().
int yyparse(void) { return 0; }

namespace {

// A configuration as users write them, repeated to about a megabyte.
std::string realistic() {
  const std::string one =
      "; head model, run 17\n"
      "nphotons 1000000\nseed 17\nseg_file \"/data/models/head 17/head.bin\"\n"
      "freq 100 c0 2.998e11\nstart_time 0, gate_width = 1e-10, ngates 5\n"
      "dx 0.5 dy 0.5 dz 1\nnxvox 181 nyvox 217 nzvox 181\nimg_x 0 180 img_y 0 216\n"
      "tissue { mus 10 mua 0.01 g 0.9 n 1.37 }   ; scalp\n"
      "tissue { mus 16 mua 0.02 g 0.9 n 1.4 }\n"
      "source { pos [90.5 108 0] dir [0 0 1] rad 0.5 na 0.3 }\n"
      "detector { pos [95 108 0] rad 1.5 na 0.5 }\n"
      "set_flag mirror 1\nset_flag exact_exit_time 0\n\n";
  // The size is tested before each append, so the text ends on a whole block and passes 1048576
  // bytes by less than one block.
  std::string text;
  while (text.size() < (1u << 20)) text += one;
  return text;
}

std::string long_comments() {
  // Each line is 2 + 4000 + 10 + 4000 + 1 = 8013 bytes, so 131 of them pass the megabyte. The
  // quotes stand in the middle of the comment, where they must not open a string.
  std::string line = "; " + std::string(4000, 'c') + " \"quoted\" " + std::string(4000, 'd') + "\n";
  std::string text;
  while (text.size() < (1u << 20)) text += line;
  return text;
}

std::string long_quoted_strings() {
  // The piece is 26 bytes: 154 of them make a path of 4004, and a line of 4016 with the word,
  // quotes and newline.
  std::string path;
  while (path.size() < 4000) path += "/some dir/with a long name";
  std::string line = "seg_file \"" + path + "\"\n";
  std::string text;
  while (text.size() < (1u << 20)) text += line;
  return text;
}

// An unclosed quote, then one long line with no quote on it: every token of
// the line is met in IN_QUOTE.
std::string long_line_in_quote() {
  std::string text = "seg_file \"open\n";
  while (text.size() < (1u << 20)) text += "mus 10 mua 0.01 g 0.9 , ";
  // The first newline since the opening line, so everything the loop added is a single line.
  return text + "\n";
}

// Needs the scanner's input set up beforehand; yylex() returns 0 at the end of that input.
void drain() {
  while (yylex() != 0) {
  }
}

void from_memory(benchmark::State &state, std::string (*make)()) {
  std::string text = make();
  // By flex's convention a buffer scanned in place ends in two zero bytes. The size given to
  // yy_scan_buffer includes them; the throughput below leaves them out.
  text.append(2, '\0');
  for (auto _ : state) {
    ScanBuffer *b = yy_scan_buffer(text.data(), static_cast<unsigned>(text.size()));
    drain();
    yy_delete_buffer(b);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() - 2));
}

void from_stream(benchmark::State &state, std::string (*make)()) {
  std::string text = make();
  for (auto _ : state) {
    // A stream is read through once, so each iteration opens its own, and the opening and closing
    // are timed too.
    FILE *f = fmemopen(text.data(), text.size(), "r");
    parsefile(f);  // restarts the scanner on f; this yyparse reads nothing
    drain();
    // Closed only after drain(), because the scanner reads from f as it goes.
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The second argument only names the case in the report; the third is the function passed as
// `make`.
BENCHMARK_CAPTURE(from_memory, realistic, realistic);
BENCHMARK_CAPTURE(from_stream, realistic, realistic);
BENCHMARK_CAPTURE(from_memory, long_comments, long_comments);
BENCHMARK_CAPTURE(from_stream, long_comments, long_comments);
BENCHMARK_CAPTURE(from_memory, long_quoted_strings, long_quoted_strings);
BENCHMARK_CAPTURE(from_stream, long_quoted_strings, long_quoted_strings);
BENCHMARK_CAPTURE(from_memory, long_line_in_quote, long_line_in_quote);
BENCHMARK_CAPTURE(from_stream, long_line_in_quote, long_line_in_quote);

}  // namespace

BENCHMARK_MAIN();
