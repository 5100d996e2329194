// The files lumencheck's arguments name: a file as given, `-` as standard
// input, a directory as the `*.cfg` files in it, in the order of their
// names, and with `recursive` those of the directories below it too.
#pragma once

#include <string>
#include <vector>

// The name that stands for standard input in messages.
inline constexpr const char *kStandardInputName = "<stdin>";

struct FileArgument {
  std::string path;   // what is opened
  std::string name;   // what the messages say
  std::string error;  // a directory that could not be listed: why; empty otherwise
};

struct FileArguments {
  std::vector<FileArgument> files;
  std::vector<std::string> empty_directories;  // named, holding no `*.cfg` file
};

FileArguments expand_file_arguments(const std::vector<const char *> &arguments, bool recursive);
