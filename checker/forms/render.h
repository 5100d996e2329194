// The two forms of a file's diagnostics: text lines for people and editors
// (FILE:LINE:COLUMN: severity: message [code]) and JSON lines for scripts.
#pragma once

#include <cstdio>

#include "checker/reading/reading.h"

struct TextStyle {
  bool source_lines = false;  // the source line and a caret under each
  bool colour = false;
};

void render_text(const CheckedFile &file, const TextStyle &style, std::FILE *out);
void render_json(const CheckedFile &file, std::FILE *out);
