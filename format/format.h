// The canonical layout of a configuration file: a statement per line, a
// block on one line when it was written on one and holds no comment, else
// its properties one per line, indented by two blanks, and its `}` alone;
// comments kept where they are (at the end of their line, aligned with
// those of the lines around them, or on lines of their own), one blank line
// at most where the file had any.  Words and numbers are kept as written;
// the separators `,` and `=` go.
//
// Formatting never changes what a file means: the formatted text reads as
// the same tokens, and gives the same simulator input file byte for byte
// (checked on every call, through the reading core).  A file with an error
// is left as it is, with the reason; so is one that a quote left open makes
// read differently once its lines move.  Formatting formatted text changes
// nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

// Offsets into the text as given.
struct Replacement {
  std::size_t begin = 0, end = 0;
  std::string text;
};

struct Formatted {
  bool ok = false;     // false: the text is to be left as it is
  std::string reason;  // why, when not ok ("line 4, column 6: ...")
  std::string text;    // the formatted text (when ok)
  // The changes from the text as given to `text`, in the order of the text,
  // each in the room between two tokens (when ok).
  std::vector<Replacement> replacements;
  bool changed() const { return !replacements.empty(); }
};

Formatted format(std::string_view text);

}  // namespace layout
