/*
 * Reads a named configuration file and draws its record into the caller's string, which is left as
 * it was when the reading fails.
 */
#include "core/program_files.h"

#include "lang/exit_status.h"
#include "picture/geometry_picture.h"
#include "reader/out_of_memory.h"
#include "reader/read_config.h"

namespace lumen {

int draw_file(const char *name, std::string &svg) {
  const SimConfig *config = read_config_file(name);
  if (config == nullptr) return EXIT_FAILED;
  const AllocatingIn allocating("geometry_picture()");
  svg = picture::geometry_picture(*config);
  return EXIT_OK;
}

}  // namespace lumen
