/*
 * Picks out directories and sockets by file mode; a failed stat gives nullptr too.
 */
#include "reader/file_kind.h"

const char *textless_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISSOCK(mode)) return "a socket";
  return nullptr;
}

const char *textless_kind(const char *name) {
  struct stat st;
  return stat(name, &st) == 0 ? textless_kind(st.st_mode) : nullptr;
}
