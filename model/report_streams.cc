/*
 * Null stands for the standard stream, chosen anew at each call; streams set here are never closed
 * here.
 */
#include "model/report_streams.h"

namespace {
FILE *kept_out = nullptr;
FILE *kept_err = nullptr;
}  // namespace

FILE *report_out() { return kept_out != nullptr ? kept_out : stdout; }
FILE *report_err() { return kept_err != nullptr ? kept_err : stderr; }

void set_report_streams(FILE *out, FILE *err) {
  kept_out = out;
  kept_err = err;
}
