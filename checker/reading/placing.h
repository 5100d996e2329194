// Noting where the offsets that a file's diagnostics and records keep
// stand, while the window of the text (reading/scanned_text.h) holds them:
// into the file's SourceText go each offset's place, the line it stands on
// with that line's length, and, for a diagnostic shown with its source
// line, the bytes of the line it shows. A line that has not ended yet is
// completed as the text is read on.
#pragma once

#include <vector>

#include "checker/diagnostics/collector.h"
#include "checker/diagnostics/source_text.h"
#include "checker/reading/scanned_text.h"

class Placing : public Collector::Placer {
 public:
  Placing(const ScannedText &text, SourceText &noted, bool source_lines)
      : text_(text), noted_(noted), source_lines_(source_lines) {}

  // Notes an offset's place, when the window holds it.
  void offset(long long at);
  // Notes the places a diagnostic over [begin, end) is shown with.
  void span(long long begin, long long end);
  // Notes a token's places: a statement that begins or ends with it may be
  // noted after its text has left the window.
  void token(long long begin, long long end);
  void kept(const Diagnostic &d) override;

  // The text read on: the end of the line still open, the bytes still to
  // be shown of it.
  void arrived(long long from, long long to);
  // The text ended.
  void finish();

 private:
  void note_line(long long line, long long start);
  // From the window while it holds the offset, else as it was noted.
  SourceText::Place place_of(long long at) const;
  // Bytes [from, to) of line `line` to show, clipped at the line's end;
  // those not read yet are taken as they come.
  void show(long long line, long long from, long long to);

  struct Showing {
    long long line, from, to;
  };
  const ScannedText &text_;
  SourceText &noted_;
  bool source_lines_;
  // The line noted whose newline has not been read yet (0: none); only the
  // last line read can be one.
  long long open_line_ = 0, open_line_start_ = 0;
  bool ended_ = false;  // the text ended: its last line ends there
  std::vector<Showing> showing_;
};
