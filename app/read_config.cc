#include "app/read_config.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "app/out_of_memory.h"
#include "app/text_stream.h"
#include "lang/lexmod.h"
#include "model/check.h"
#include "model/derive.h"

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
  if (parsefile(fp) != 0) return READ_PARSE_FAILED;
  derive_config();
  return check_config() != 0 ? READ_INVALID : 0;
}

const SimConfig *read_config_file(const char *name) {
  const AllocatingIn allocating("read_config_file()");
  FILE *fp = open_config_file(name);
  if (fp == nullptr) return nullptr;
  static SimConfig config;  // large: kept off the stack
  memset(&config, 0, sizeof config);
  const int read = read_config(&config, fp);
  fclose(fp);
  return read == 0 ? &config : nullptr;
}
