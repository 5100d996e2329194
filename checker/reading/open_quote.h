// A quote left open: where it opened (in this file, or in an earlier file
// of the run, whose end it outlived), the warning said of it, and the
// error it causes later, which names it as its cause and takes the
// warning's place.
#pragma once

#include <string>

#include "checker/diagnostics/collector.h"
#include "checker/diagnostics/source_text.h"
#include "checker/reading/scanned_text.h"

class QuoteState {
 public:
  // At the start of a file: whether the scanner is inside a quote from the
  // file before.
  void file_begins(bool in_quote);
  // A quote at stream offset `quote` opened a string not closed on its
  // line.
  void opened(long long quote) { open_at_ = quote; }
  // What was said of it: the warning's index, -1 when it was not kept.
  void warned(long warning) {
    warning_ = warning;
    said_ = true;
  }
  // A quoted body was read: the quote is closed.
  void closed() {
    open_at_ = -1;
    warning_ = -1;
    said_ = false;
  }
  // Whether this file's open quote was warned of.
  bool said() const { return said_; }

  // The quote open now (-1: none known in this file), and the warning said
  // of it (-1: none kept).
  long long open_at() const { return open_at_; }
  long warning() const { return warning_; }

  // The quote that opened the quoted body beginning at offset `body` (one
  // the window holds), when it lies on an earlier line or in an earlier
  // file: false for a string whose quote stands right before it.  `known`
  // is the quote open when the body was read, if this file's.
  bool opening_of(const ScannedText &text, long long body, long long known, Related &out) const;
  // A quote carried in from an earlier file, still open.
  bool carried(Related &out) const;
  // At the end of the file: what the next file starts inside; the quote's
  // place from the window, or from what was noted of it.
  void file_ends(bool in_quote, const ScannedText &text, const SourceText &noted, const std::string &file_name);

 private:
  long long open_at_ = -1;
  long warning_ = -1;
  bool said_ = false;
};
