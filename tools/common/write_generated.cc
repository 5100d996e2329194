#include "tools/common/write_generated.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace generators {

bool write_generated(const std::string &path, const std::string &text) {
  const std::string partial = path + ".partial";
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  file << text;
  // The close may be where a full disk shows; only a whole header is renamed
  // into place, and a partial one is not left behind.
  file.close();
  if (!file || std::rename(partial.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(partial.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace generators
