/*
 * Checks one file by running the converter's reader over it with the checker's policies installed,
 * so that problems become diagnostics. check_file calls read_file, which loads the text and parses
 * it from memory; during the parse the policies' functions record places, block traps and errors.
 * They take no context argument and reach their state through the global session, so one file can
 * be checked at a time. What depends on the whole file, such as an open quote, skipped validation
 * or the file notes, is settled after the parse, and the diagnostics are sorted last.
 */
#include "checker/reading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/read_config.h"
#include "app/text_stream.h"
#include "checker/block_traps.h"
#include "checker/file_notes.h"
#include "checker/problem_messages.h"
#include "checker/statement_places.h"
#include "checker/syntax_messages.h"
#include "checker/validation_messages.h"
#include "lang/lexmod.h"
#include "lang/scan_position.h"
#include "model/check.h"

namespace {

constexpr int kParseFailed = 1;  // read_config: the parse did not reach its end
constexpr int kReadBlock = 65536;
constexpr int kProductionOfSegFile = 11;

// The file being read: the policies' functions reach it through here.
struct Session {
  // Keeps references to the caller's file and observer, which must outlive it. The traps write to
  // the same collector as add.
  Session(CheckedFile &f, const ReductionObserver &o) : file(f), traps(f.diagnostics), observer(o) {}
  CheckedFile &file;
  StatementPlaces places;
  BlockTraps traps;
  const ReductionObserver &observer;
  // Any count above 0 holds back validation's findings and the file notes.
  int reading_errors = 0;
  bool quote_reported = false;
};
// Null except while an Installed exists; add dereferences it without a test.
Session *session = nullptr;
void (*fatal_handler)(const CheckedFile &) = nullptr;

void add(Code code, TextSpan at, std::string message, std::string hint = {}) {
  session->file.diagnostics.add(code, at.begin, at.end, std::move(message), std::move(hint));
}

// The span of the scanner's current token, so it is right only while that token is still the
// latest read.
TextSpan token_span() {
  const long long begin = scan_token_offset();
  return {begin, begin + yyleng};
}

void report_syntax_error(Session &s) {
  constexpr int kRoom = 64;
  int codes[kRoom];
  const int n = expected_tokens(codes, kRoom);
  const TextSpan at = token_span();
  const SourceText::Place place = s.file.text.place(at.begin);
  const std::string_view line = s.file.text.line_text(place.line);
  // The last field is the line up to the error. Columns count from 1, so an error in column 5
  // passes the four characters before it.
  SyntaxError e{error_token(), std::string(yytext != nullptr ? yytext : "", static_cast<std::size_t>(yyleng)),
                std::vector<int>(codes, codes + n),
                std::string(line.substr(0, static_cast<std::size_t>(place.column - 1)))};
  SyntaxReport r = describe_syntax_error(e);
  add(r.code, at, std::move(r.message), std::move(r.hint));
  // Tells the traps about the error, so that checker_report can drop refusals that merely follow
  // from the damaged block.
  s.traps.syntax_error();
  ++s.reading_errors;
}

bool checker_report(ReadProblem problem, const char *message) {
  Session &s = *session;
  switch (problem) {
    // A stray character does not raise reading_errors, so on its own it does not keep validation
    // from running.
    case ReadProblem::stray_character: {
      ProblemReport r = describe_stray_character(yytext != nullptr ? yytext[0] : '\0');
      add(r.code, token_span(), std::move(r.message), std::move(r.hint));
      break;
    }
    case ReadProblem::syntax_error:
      report_syntax_error(s);
      break;
    case ReadProblem::rejected: {
      // Counted before the test below may drop the report: a refusal that is not shown still means
      // the record is incomplete.
      ++s.reading_errors;
      // What a broken block's `}` refuses follows from the syntax error.
      const Reducing r = current_reduction();
      if (s.traps.block_broken() && is_block_closing(r.production)) break;
      ProblemReport p = describe_rejection(r.production, message);
      // A block at its `}`; a statement at its value, the token just read.
      add(p.code, is_block_closing(r.production) ? TextSpan{r.span.end - 1, r.span.end} : token_span(),
          std::move(p.message), std::move(p.hint));
      break;
    }
    case ReadProblem::incomplete_tissue: {
      ++s.reading_errors;
      if (s.traps.block_broken()) break;
      const Reducing r = current_reduction();
      ProblemReport p = describe_incomplete_tissue(message);
      // The block's span ends just after its `}`, so its last character is the brace: a span from
      // 10 to 25 gives 24 to 25.
      add(p.code, {r.span.end - 1, r.span.end}, std::move(p.message), std::move(p.hint));
      break;
    }
  }
  return true;
}

void checker_reduced(int production, TextSpan span) {
  Session &s = *session;
  s.places.reduced(production, span);
  s.traps.reduced(production, span);
  // A file name reduced while the scanner is still inside a quote means the quote was not closed.
  // The flag limits this to one report, also against the test at the end of the file.
  if (production == kProductionOfSegFile && scan_in_quote() && !s.quote_reported) {
    s.quote_reported = true;
    ProblemReport p = describe_open_quote(false);
    add(p.code, span, std::move(p.message), std::move(p.hint));
  }
  if (s.observer) s.observer(production, span);
}

// The effects' notices say nothing about problems.
void no_notice(const char *) {}

const ReadPolicy kCheckerPolicy = {checker_report, no_notice, token_span, checker_reduced};

bool checker_finding(const Finding &f) {
  Session &s = *session;
  // After an error of the statements validation would judge a record the
  // converter never makes: its findings would follow from that error.
  if (s.reading_errors > 0) return false;
  ProblemReport p = describe_finding(f, *cur_config);
  add(p.code, finding_place(f, s.places), std::move(p.message), std::move(p.hint));
  return true;
}

const CheckPolicy kCheckerChecks = {checker_finding};

void scanner_fatal(const char *message) {
  // Without a session there is no collector to write to.
  if (session == nullptr) return;
  add(Code::scanner_failure, {-1, -1}, std::string("the scanner failed: ") + message);
  session->file.unreadable = true;
  // Called last, so that the handler gets the file with the failure already recorded in it.
  if (fatal_handler != nullptr) fatal_handler(session->file);
}

// The file's bytes through the text layer, as the scanner reads them.
bool read_text(CheckedFile &file) {
  // The session must be installed before this runs, as the failures below are reported through
  // add.
  FILE *fp = open_text_file(file.name.c_str());
  if (fp == nullptr) {
    add(Code::unreadable_file, {-1, -1}, std::string("cannot open the file: ") + std::strerror(errno));
    return false;
  }
  std::string text;
  char block[kReadBlock];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, fp)) > 0) text.append(block, got);
  // fread returns 0 both at the end and on an error; ferror tells them apart. errno is saved at
  // once because fclose may change it.
  const bool failed = std::ferror(fp) != 0;
  const int error = errno;
  std::fclose(fp);
  if (failed) {
    add(Code::unreadable_file, {-1, -1}, std::string("cannot read the file: ") + std::strerror(error));
    return false;
  }
  file.text = SourceText(std::move(text));
  return true;
}

// Installs the checker's policies for the time of one file.
class Installed {
 public:
  // The session is set before the hooks and cleared after them, so no hook is in place without
  // one. The destructor puts back the converter's policies on each return path of read_file.
  explicit Installed(Session &s) {
    session = &s;
    read_policy = &kCheckerPolicy;
    check_policy = &kCheckerChecks;
    scan_fatal_hook = scanner_fatal;
  }
  ~Installed() {
    scan_fatal_hook = nullptr;
    check_policy = &kConverterChecks;
    read_policy = &kConverterPolicy;
    session = nullptr;
  }
  Installed(const Installed &) = delete;
  Installed &operator=(const Installed &) = delete;
};

void read_file(CheckedFile &file, SimConfig &record, const ReductionObserver &observer) {
  // Declared before the installer and so destroyed after it; the global pointer does not outlive
  // the session.
  Session s(file, observer);
  Installed installed(s);
  if (!read_text(file)) {
    file.unreadable = true;
    return;
  }
  // Fields the file does not set stay 0, which note_file relies on to find missing tissues and
  // detectors. If the text could not be read, the record is left untouched.
  std::memset(&record, 0, sizeof record);
  // The text is parsed from memory: the same bytes the text layer gave.
  const std::string &text = file.text.text();
  // fmemopen may refuse a size of 0, so an empty file gets a one-byte buffer whose byte is
  // consumed before parsing. The const_cast is sound because mode "r" does not write.
  static char nothing[1];
  FILE *fp = text.empty() ? fmemopen(nothing, 1, "r") : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  if (fp == nullptr) {
    add(Code::unreadable_file, {-1, -1}, std::string("cannot read the file: ") + std::strerror(errno));
    file.unreadable = true;
    return;
  }
  if (text.empty()) std::fgetc(fp);  // at its end from the start
  const int result = read_config(&record, fp);
  std::fclose(fp);
  // A block left open at the end has no later reduction to report it, so the traps must be closed
  // here.
  s.traps.finish();

  if (scan_in_quote() && !s.quote_reported) {
    ProblemReport p = describe_open_quote(true);
    add(p.code, {static_cast<long long>(text.size()), static_cast<long long>(text.size())}, std::move(p.message),
        std::move(p.hint));
  }
  // A nonzero result other than a failed parse, without reading errors, passes this test: the file
  // then does not convert, but the skipped-validation message would be untrue.
  if (result == kParseFailed || s.reading_errors > 0) {
    add(Code::validation_skipped, {-1, -1}, "the values were not validated, as the statements have errors",
        "fix the errors above and check again");
    return;
  }
  file.converts = result == 0 && s.reading_errors == 0;
  if (file.converts) note_file(record, file.name, s.places, file.diagnostics);
}

}  // namespace

void set_fatal_handler(void (*handler)(const CheckedFile &)) { fatal_handler = handler; }

void check_file(CheckedFile &file, SimConfig &record, const ReductionObserver &observer) {
  read_file(file, record, observer);
  // Diagnostics are not added in file order: an unclosed block, for one, is reported after reading
  // has moved past it.
  file.diagnostics.sort();
}
