#include "reader/read_config.h"

#include <cassert>
#include <cstddef>
#include <cstdlib>

#include "output/shown_name.h"
#include "reader/input_limit.h"
#include "reader/out_of_memory.h"
#include "reader/text_stream.h"
#include "lang/lexmod.h"
#include "model/check.h"
#include "model/derive.h"

namespace {

// The parse, the derivation and the validation into the record that
// cur_config designates, its defaults installed.
int parse_derive_check(FILE *fp) {
  if (parsefile(fp) != 0) return READ_PARSE_FAILED;
  derive_config();
  return check_config() != 0 ? READ_INVALID : 0;
}

}  // namespace

namespace {

// The file refused for its size. The scanner reports its failed read and
// ends the run once it has taken the bytes before the limit (the stream
// reads ahead of it): the refusal is said last, as the run ends.
const char *refused_file = nullptr;

void say_refusal() {
  fprintf(stderr, "Can't read file \"%s\": it %s\n", shown_name(refused_file).c_str(), over_max_input().c_str());
}

void report_over_limit(const char *name) {
  if (refused_file == nullptr) atexit(say_refusal);  // GCOVR_EXCL_BR_LINE: the first refusal ends the run, as the scanner fails to read on
  refused_file = name;
}

}  // namespace

FILE *open_config_file(const char *name) {
  FILE *fp = open_text_file(name, report_over_limit);
  if (fp == nullptr) {
    perror("Error opening file");
    printf("Can't open file \"%s\"\n", shown_name(name).c_str());
  }
  return fp;
}

int read_config(SimConfig *p, FILE *fp) {
  assert(p != NULL);   // GCOVR_EXCL_BR_LINE: a failing assert is a caller's mistake and aborts
  assert(fp != NULL);  // GCOVR_EXCL_BR_LINE: a failing assert is a caller's mistake and aborts
  cur_config = p;
  init_config();
  return parse_derive_check(fp);
}

int reread_config(SimConfig *p, FILE *fp) {
  assert(p != NULL);   // GCOVR_EXCL_BR_LINE: a failing assert is a caller's mistake and aborts
  assert(fp != NULL);  // GCOVR_EXCL_BR_LINE: a failing assert is a caller's mistake and aborts
  cur_config = p;
  reset_config(*p);
  return parse_derive_check(fp);
}

const SimConfig *read_config_file(const char *name) {
  const AllocatingIn allocating("read_config_file()");
  FILE *fp = open_config_file(name);
  if (fp == nullptr) return nullptr;
  // Static storage starts as zero bytes, the cleared record: the defaults go
  // in once, and before each later file reset_config gives those bytes back.
  static SimConfig config;  // large: kept off the stack
  static bool defaults_installed = false;
  const int read = defaults_installed ? reread_config(&config, fp) : read_config(&config, fp);
  defaults_installed = true;
  fclose(fp);
  return read == 0 ? &config : nullptr;
}
