// A new content for a file that must never be seen half-written: written
// to a temporary file beside it and renamed over it once complete, so that
// the file holds either its old content or the whole new one, whatever
// fails on the way (a full disk, a file-size limit, an error at the close).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "output/checked_stream.h"

class ReplacementFile : public CheckedStream {
 public:
  // Creates the temporary file, ".<name>.XXXXXX" in the directory of the
  // file `name` (of the file it points to when `name` is a symbolic link,
  // which is kept), with the permissions of the file it replaces (those a
  // new file gets, when there is none yet). The file `name` is not touched.
  // stream() is nullptr when the temporary file could not be made
  // (commit() then reports why).
  explicit ReplacementFile(const char *name);
  // Removes the temporary file when commit() was not called.
  ~ReplacementFile();

  // Flushes the new content to the disk, closes the temporary file and
  // renames it over the file. After a failure of any step, removes the
  // temporary file, reports "Can't write \"<name>\": <reason>; it is left as
  // it was" on standard error, and leaves the file byte for byte as it was.
  // Result: 0 when the file holds the new content, 1 otherwise.
  int commit();

  // As commit(), but saying nothing: on a failure `why` is what failed and
  // the system's reason ("cannot create a file beside it", "cannot write the
  // new file" or "cannot rename the new file over the old", then ": " and
  // the reason), for a caller that reports it in its own words.
  int commit(std::string &why);

 private:
  // The steps of a commit; false after a failure, the temporary removed.
  bool complete();
  void failed_at(const char *step);
  void discard();

  const char *step_ = nullptr;  // the step that failed first

  std::string name_;    // as given, for the messages
  std::string target_;  // the file replaced: name_, or where its link points
  std::string temporary_;
};
