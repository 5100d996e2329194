#include "core/converter_reports.h"

#include "lang/reporting.h"
#include "model/check.h"
#include "model/report_streams.h"

namespace lumen {

namespace {

bool ended = false;

bool keep_report(ReadProblem problem, const char *message) {
  if (ended) return problem != ReadProblem::incomplete_tissue;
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

bool keep_finding(const Finding &f) { return !ended && kConverterChecks.report(f); }

const CheckPolicy kKeepingChecks = {keep_finding};

}  // namespace

ConverterReports::ConverterReports(FILE *out, FILE *err) {
  ended = false;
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

}  // namespace lumen
