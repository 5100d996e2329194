#include "reader/read_config.h"

#include <cassert>
#include <cstddef>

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

FILE *open_config_file(const char *name) {
  FILE *fp = open_text_file(name);
  if (fp == nullptr) {
    perror("Error opening file");
    printf("Can't open file \"%s\"\n", name);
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
