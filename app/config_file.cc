/*
 * Opens a file through open_text_file and reports any failure.
 */
#include "app/config_file.h"

#include "app/text_stream.h"

FILE *open_config_file(const char *name) {
  FILE *fp = open_text_file(name);
  if (fp == nullptr) {
    // Runs before printf, which may change errno.
    perror("Error opening file");
    printf("Can't open file \"%s\"\n", name);
  }
  return fp;
}
