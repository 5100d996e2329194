/*
 * Runs one text through the text layer and the guarded reading, sends the reports to the two given
 * streams, and reduces the outcome to a status and, on success, a pointer to the record.
 */
#include "core/read_text.h"

#include <new>

#include "core/converter_reports.h"
#include "core/guarded_read.h"
#include "core/lumen.h"
#include "reader/text_stream.h"

namespace lumen {

KeptReading read_text(std::string_view text, OutputText &out, OutputText &err) {
  if (out.stream() == nullptr || err.stream() == nullptr) throw std::bad_alloc();
  FILE *raw = open_bytes(text);
  FILE *fp = raw != nullptr ? wrap_text_stream(raw) : nullptr;
  if (fp == nullptr) {
    if (raw != nullptr) std::fclose(raw);
    throw std::bad_alloc();
  }
  // Being static, it is overwritten by the next call, so a result's record must be used before
  // then.
  static SimConfig record;  // large: kept off the stack
  std::string fatal;
  int result;
  bool ended;
  KeptReading kept = {kStatusOk, &record};
  {
    ConverterReports reports(out.stream(), err.stream());
    result = guarded_read(record, fp, fatal);
    ended = reports.run_ended();
    kept.ending_stream = reports.ending_stream();
    kept.ending_offset = reports.ending_offset();
  }
  std::fclose(fp);
  if (result == kScannerFailed) {
    // As the scanner ends a program: its message on standard error.
    kept.ending_stream = err.stream();
    // Taken before the message is printed, so that the offset marks its beginning.
    kept.ending_offset = std::ftell(err.stream());
    std::fprintf(err.stream(), "%s\n", fatal.c_str());
    kept.status = kStatusInternal;
  } else if (ended || result != 0) {
    // A report may have ended the run even though the reader returned 0.
    kept.status = kStatusFailed;
  }
  if (kept.status != kStatusOk) kept.record = nullptr;
  return kept;
}

std::string out_of_memory_message(const char *where) {
  return std::string("out of dynamic memory in ") + where + "\n";
}

}  // namespace lumen
