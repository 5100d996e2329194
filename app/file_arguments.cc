/*
 * Turns command-line names into a flat list of files to open, in argument order. A directory is
 * replaced by its sorted matches, and subdirectories are expanded in place by recursion into the
 * same output. A directory that cannot be opened becomes an entry carrying its error, while one
 * that adds nothing is listed apart.
 */
#include "app/file_arguments.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kConfigurationSuffix = ".cfg";
constexpr const char *kStandardInputPath = "/dev/stdin";

bool is_directory(const std::string &path) {
  struct stat st;
  // stat follows symbolic links, so a link to a directory given as an argument is expanded.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name below `directory` as the messages say it.
std::string joined(const std::string &directory, const std::string &name) {
  return !directory.empty() && directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool is_configuration(const std::string &name) {
  // The size test keeps the subtraction from wrapping: "a.cfg" has 5 characters against 4, so the
  // suffix is compared from index 1.
  return name.size() > kConfigurationSuffix.size() && name[0] != '.' &&
         std::string_view(name).substr(name.size() - kConfigurationSuffix.size()) == kConfigurationSuffix;
}

// The `*.cfg` regular files of `directory` and, with `recursive`, of the
// directories below it (not through symbolic links, which may loop), each
// level in the order of the names.  Result: how many were added.
std::size_t add_directory(const std::string &directory, bool recursive, FileArguments &out) {
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) {
    out.files.push_back({directory, directory, "cannot read the directory: " + ec.message()});
    // The error entry counts as one, so the caller does not also list this directory as empty.
    return 1;
  }
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  // Directory iteration has no specified order; sorting makes the output repeatable.
  std::sort(names.begin(), names.end());
  std::size_t added = 0;
  for (const std::string &name : names) {
    const std::string path = joined(directory, name);
    std::error_code kind;
    const fs::file_status st = fs::status(path, kind);
    if (kind) continue;
    if (fs::is_regular_file(st) && is_configuration(name)) {
      out.files.push_back({path, path, {}});
      ++added;
    } else if (recursive && fs::is_directory(st) && !fs::is_symlink(fs::symlink_status(path, kind)) && name[0] != '.') {
      added += add_directory(path, true, out);
    }
  }
  return added;
}

}  // namespace

// A name that stat fails on counts as no directory and stays in the list as a file.
FileArguments expand_file_arguments(const std::vector<const char *> &arguments, bool recursive) {
  FileArguments out;
  for (const char *argument : arguments) {
    const std::string given = argument;
    if (given == "-")
      out.files.push_back({kStandardInputPath, kStandardInputName, {}});
    else if (is_directory(given) && add_directory(given, recursive, out) == 0)
      out.empty_directories.push_back(given);
    else if (!is_directory(given))
      out.files.push_back({given, given, {}});
  }
  return out;
}
