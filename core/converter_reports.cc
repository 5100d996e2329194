#include "core/converter_reports.h"

#include "lang/reporting.h"
#include "model/check.h"
#include "model/report_streams.h"

namespace lumen {

namespace {

bool ended = false;
// The report that ends the run: its stream and where it begins there.
FILE *end_stream = nullptr;
long end_offset = 0;

void note_ending(FILE *stream) {
  end_stream = stream;
  end_offset = std::ftell(stream);
}

bool keep_report(ReadProblem problem, const char *message) {
  if (ended) return problem != ReadProblem::incomplete_tissue;
  if (problem != ReadProblem::stray_character) note_ending(report_err());
  print_read_problem(message);
  switch (problem) {
    case ReadProblem::stray_character: return true;
    case ReadProblem::incomplete_tissue: ended = true; return false;  // the converter stops the parse there
    case ReadProblem::syntax_error:
    case ReadProblem::rejected: break;
  }
  // Where the converter ends the process: read on without a word, so that
  // the parse returns.
  ended = true;
  return true;
}

void keep_notice(const char *text) {
  if (!ended) kConverterPolicy.notice(text);
}

const ReadPolicy kKeepingPolicy = {keep_report, keep_notice, nullptr, nullptr, false};

bool keep_finding(const Finding &f) {
  if (ended) return false;
  if (f.error) note_ending(report_out());
  return kConverterChecks.report(f);
}

const CheckPolicy kKeepingChecks = {keep_finding};

}  // namespace

ConverterReports::ConverterReports(FILE *out, FILE *err) {
  ended = false;
  end_stream = nullptr;
  end_offset = 0;
  set_report_streams(out, err);
  read_policy = &kKeepingPolicy;
  check_policy = &kKeepingChecks;
}

ConverterReports::~ConverterReports() {
  read_policy = &kConverterPolicy;
  check_policy = &kConverterChecks;
  set_report_streams(nullptr, nullptr);
}

bool ConverterReports::run_ended() const { return ended; }
FILE *ConverterReports::ending_stream() const { return end_stream; }
long ConverterReports::ending_offset() const { return end_offset; }

}  // namespace lumen
