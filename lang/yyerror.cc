// The one error reporter of the configuration language, and the converter's
// policy of what follows a problem.
#include <cstdio>
#include <cstdlib>

#include "lang/lexmod.h"
#include "lang/reporting.h"
#include "model/report_streams.h"

namespace {

bool converter_report(ReadProblem problem, const char *message) {
  print_read_problem(message);
  switch (problem) {  // GCOVR_EXCL_BR_LINE: every problem has its case; no value lies outside them
    case ReadProblem::stray_character: return true;
    case ReadProblem::rejected: std::exit(EXIT_FAILED);
    case ReadProblem::syntax_error:
    case ReadProblem::incomplete_tissue: break;
  }
  return false;
}

void print_notice(const char *text) { std::fputs(text, report_out()); }

}  // namespace

const ReadPolicy kConverterPolicy = {converter_report, print_notice, nullptr, nullptr, false};
const ReadPolicy *read_policy = &kConverterPolicy;

void print_read_problem(const char *message) {
  std::fprintf(report_err(), "%s\n", message ? message : "");
  std::fprintf(report_err(), "Error on line %d near text \"%s\"\n", linenumber, yytext ? yytext : "");
}

// The scanner's only report: "Unrecognized token", and scanning goes on.
void yyerror(const char *message) { read_policy->report(ReadProblem::stray_character, message); }
