#include "core/program_files.h"

#include "lang/exit_status.h"
#include "output/input_file.h"
#include "reader/read_config.h"

namespace lumen {

// draw_file is in program_picture.cc: lumenprep, which converts only, then
// links no picture code, and no mathematics library with it.
int convert_file(const char *name, const char *output) {
  const SimConfig *config = read_config_file(name);
  if (config == nullptr) return EXIT_FAILED;
  return write_input_file(*config, output) == 0 ? EXIT_OK : EXIT_FAILED;
}

}  // namespace lumen
