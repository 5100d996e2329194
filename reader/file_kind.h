// Names given as configuration files that name no text to read.
#pragma once

#include <sys/stat.h>

// What a file of this mode is when it holds no text to read: "a directory"
// or "a socket"; nullptr for every other kind. A pipe (a FIFO) is read as
// any pipe is, waiting for its writer; a device is read as a file, up to
// the limit on a file's size.
const char *textless_kind(mode_t mode);

// The same for the file `name` names (through a link); nullptr also when
// it cannot be looked up: opening it then says why.
const char *textless_kind(const char *name);
