// What both forms add to a diagnostic: the end column on its line, and
// the note that stands for the diagnostics beyond the limit.
#pragma once

#include "checker/diagnostics/collector.h"
#include "checker/diagnostics/source_text.h"

// One past the last column of the text concerned, on the diagnostic's line.
long long end_column(const SourceText &text, const Diagnostic &d);

// "1234 more diagnostics left out: syntax-error 1200, stray-character 34".
Diagnostic left_out_note(const Collector &diagnostics);
