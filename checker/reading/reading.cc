#include "checker/reading/reading.h"

#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "checker/messages/problem_messages.h"
#include "checker/messages/syntax_messages.h"
#include "checker/messages/validation_messages.h"
#include "checker/plausibility/file_notes.h"
#include "checker/reading/block_traps.h"
#include "checker/reading/file_text.h"
#include "checker/reading/statement_places.h"
#include "lang/grammar.h"
#include "lang/lexmod.h"
#include "lang/scan_position.h"
#include "lang/word_chars.h"
#include "model/check.h"
#include "reader/read_config.h"
#include "reader/text_stream.h"

namespace {


// The file being read: the policies' functions reach it through here.
struct Session {
  Session(CheckedFile &f, const ReductionObserver &o) : file(f), traps(f.diagnostics), observer(o) {}
  CheckedFile &file;
  StatementPlaces places;
  BlockTraps traps;
  const ReductionObserver &observer;
  int reading_errors = 0;
  bool quote_reported = false;
  // Syntax errors kept, whose words need the text before them on their
  // line: completed once the text is at hand.
  std::vector<std::pair<long, SyntaxError>> pending_syntax;
  // Where the reading ends after a fatal error of the scanner whose handler
  // returned.
  std::jmp_buf *after_fatal = nullptr;
};
Session *session = nullptr;
void (*fatal_handler)(const CheckedFile &) = nullptr;

long add(Code code, TextSpan at, DiagnosticText message, std::string hint = {}) {
  return session->file.diagnostics.add(code, at.begin, at.end, std::move(message), std::move(hint));
}

TextSpan token_span() {
  const long long begin = scan_token_offset();
  return {begin, begin + yyleng};
}

void report_syntax_error(Session &s) {
  constexpr int kRoom = 64;
  int codes[kRoom];
  const int n = expected_tokens(codes, kRoom);
  const TextSpan at = token_span();
  SyntaxError e{error_token(), std::string(yytext != nullptr ? yytext : "", static_cast<std::size_t>(yyleng)),
                std::vector<int>(codes, codes + n), {}};
  // The words come once the text of the line is at hand, for those kept.
  const long kept = add(syntax_error_code(e), at, {});
  if (kept >= 0) s.pending_syntax.emplace_back(kept, std::move(e));
  s.traps.syntax_error();
  ++s.reading_errors;
}

// The syntax errors' words from the text of their lines.
void complete_syntax_errors(Session &s) {
  const SourceText &text = s.file.text;
  for (auto &[kept, e] : s.pending_syntax) {
    Diagnostic &d = s.file.diagnostics.kept_at(kept);
    const SourceText::Place place = text.place(d.begin);
    e.line_before = text.line_text(place.line).substr(0, static_cast<std::size_t>(place.column - 1));
    SyntaxReport r = describe_syntax_error(e);
    d.message = std::move(r.message);
    d.hint = std::move(r.hint);
    if (r.fixes) d.fix = {d.begin, d.end, std::move(r.replacement)};
  }
}

bool checker_report(ReadProblem problem, const char *message) {
  Session &s = *session;
  switch (problem) {
    case ReadProblem::stray_character: {
      ProblemReport r = describe_stray_character(yytext != nullptr ? yytext[0] : '\0');
      const TextSpan at = token_span();
      const long kept = add(r.code, at, std::move(r.message), std::move(r.hint));
      // A blank, not nothing: the character ends the word before it, as a blank does.
      if (kept >= 0) s.file.diagnostics.kept_at(kept).fix = {at.begin, at.end, " "};
      break;
    }
    case ReadProblem::syntax_error:
      report_syntax_error(s);
      break;
    case ReadProblem::rejected: {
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
      add(p.code, {r.span.end - 1, r.span.end}, std::move(p.message), std::move(p.hint));
      break;
    }
  }
  return true;
}

// The productions the checker's bookkeeping looks at: the statements and
// blocks, not their numbers, vectors, ranges and flags' values (most of the
// reductions of a long file).
constexpr bool watched(int number) {
  return number == production::statement_added || grammar::is_block_statement(number) ||
         grammar::is_parameter(number) || grammar::is_flag_setting(number) || grammar::block_of(number) != 0 ||
         grammar::is_property(number);
}
// Looked up at every reduction: a table made at compile time.
struct Watched {
  bool at[grammar::kProductionCount + 1] = {};
  constexpr Watched() {
    for (int p = 1; p <= grammar::kProductionCount; ++p) at[p] = watched(p);
  }
};
constexpr Watched kWatched;

void checker_reduced(int production, TextSpan span) {
  Session &s = *session;
  if (production < 1 || production > grammar::kProductionCount || !kWatched.at[production]) {
    if (s.observer) s.observer(production, span);
    return;
  }
  s.places.reduced(production, span);
  s.traps.reduced(production, span);
  if (production == production::seg_file && scan_in_quote() && !s.quote_reported) {
    s.quote_reported = true;
    ProblemReport p = describe_open_quote(OpenQuote::file_name);
    add(p.code, span, std::move(p.message), std::move(p.hint));
  }
  if (s.observer) s.observer(production, span);
}

// The effects' notices say nothing about problems.
void no_notice(const char *) {}

const ReadPolicy kCheckerPolicy = {checker_report, no_notice, token_span, checker_reduced, true};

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

// The file's text as far as `upto` needs it (all of it when -1), into
// file.text; a failure is the file's diagnostic.
bool read_text(CheckedFile &file, long long upto = -1) {
  if (file.text_as_read != nullptr) {
    file.text = SourceText(*file.text_as_read);
    return true;
  }
  std::string text, error;
  if (!read_file_text(file.name, upto, text, error)) {
    add(Code::unreadable_file, {-1, -1}, std::move(error));
    return false;
  }
  file.text = SourceText(std::move(text));
  return true;
}

// What was found up to a fatal error of the scanner is still shown, in
// place, before the run ends.
void scanner_fatal(const char *message) {
  if (session == nullptr) return;
  Session &s = *session;
  add(Code::scanner_failure, {-1, -1}, std::string("the scanner failed: ") + message);
  s.file.unreadable = true;
  if (s.file.text.text().empty()) {
    const long long upto = s.file.diagnostics.furthest_offset();
    if (upto >= 0) read_text(s.file, upto);
  }
  complete_syntax_errors(s);
  s.file.diagnostics.sort();
  if (fatal_handler != nullptr) fatal_handler(s.file);
  if (s.after_fatal != nullptr) std::longjmp(*s.after_fatal, 1);
}

// The stream the file is parsed from.  A regular file is read by the
// converter's way (the text layer on the file), and its text only again
// when a diagnostic is to be shown in it; anything else (a pipe, a device)
// can be read once only, so its text is taken first and parsed from memory.
FILE *open_for_parse(CheckedFile &file, bool &text_read) {
  struct stat st;
  text_read = file.text_as_read != nullptr || !(stat(file.name.c_str(), &st) == 0 && S_ISREG(st.st_mode));
  if (!text_read) {
    FILE *fp = open_text_file(file.name.c_str());
    if (fp == nullptr)
      add(Code::unreadable_file, {-1, -1}, std::string("cannot open the file: ") + std::strerror(errno));
    return fp;
  }
  if (!read_text(file)) return nullptr;
  const std::string &text = file.text.text();
  static char nothing[1];
  FILE *fp = text.empty() ? fmemopen(nothing, 1, "r") : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  if (fp == nullptr) {
    add(Code::unreadable_file, {-1, -1}, std::string("cannot read the file: ") + std::strerror(errno));
    return nullptr;
  }
  if (text.empty()) std::fgetc(fp);  // at its end from the start
  return fp;
}

// Installs the checker's policies for the time of one file.
class Installed {
 public:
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

// The quote that opens a string is one right before a word character; the
// one left open at the end is the last such quote, as any later quote would
// have ended the string.
long long opening_quote(std::string_view text) {
  for (std::size_t i = text.size(); i-- > 0;)
    if (text[i] == '"' && i + 1 < text.size() && is_word_char(text[i + 1])) return static_cast<long long>(i);
  return -1;
}

// A quote still open where the file ends: placed at the quote that opened
// it, or at the file's start when it came from an earlier file.
void report_quote_open_at_end(Session &s, bool &text_read) {
  if (!text_read) text_read = read_text(s.file);
  if (!text_read) return;
  const long long quote = opening_quote(s.file.text.text());
  ProblemReport p = describe_open_quote(quote >= 0 ? OpenQuote::at_end : OpenQuote::carried_in);
  const TextSpan at = quote >= 0 ? TextSpan{quote, quote + 1} : TextSpan{0, 0};
  add(p.code, at, std::move(p.message), std::move(p.hint));
}

// The reading itself, false when a fatal error of the scanner jumped out of
// it.  Nothing here or between here and the scanner has a destructor to
// run: the jump leaves only the parse's plain frames behind (and
// WebAssembly's exceptions allow no setjmp beside a destructor's cleanup).
bool read_unless_fatal(Session &s, SimConfig &record, FILE *fp, bool reread, int &result) {
  std::jmp_buf after_fatal;
  s.after_fatal = &after_fatal;
  if (setjmp(after_fatal) != 0) {
    s.after_fatal = nullptr;
    return false;
  }
  result = reread ? reread_config(&record, fp) : read_config(&record, fp);
  s.after_fatal = nullptr;
  return true;
}

void read_file(CheckedFile &file, SimConfig &record, const ReductionObserver &observer) {
  Session s(file, observer);
  Installed installed(s);
  bool text_read = false;
  FILE *fp = open_for_parse(file, text_read);
  if (fp == nullptr) {
    file.unreadable = true;
    return;
  }
  // The record this function filled last comes back to its defaults from
  // what that reading wrote; any other from cleared bytes.
  static const SimConfig *filled = nullptr;
  const bool reread = &record == filled;
  if (!reread) {
    std::memset(&record, 0, sizeof record);
    filled = &record;
  }
  int result = 0;
  if (!read_unless_fatal(s, record, fp, reread, result)) {
    std::fclose(fp);
    filled = nullptr;  // the reading stopped halfway: cleared afresh next time
    return;
  }
  std::fclose(fp);
  s.traps.finish();

  if (scan_in_quote() && !s.quote_reported) report_quote_open_at_end(s, text_read);
  if (result == READ_PARSE_FAILED || s.reading_errors > 0) {
    add(Code::validation_skipped, {-1, -1}, "the values were not validated, as the statements have errors",
        "fix the errors above and check again");
  } else {
    file.converts = result == 0;
    if (file.converts) note_file(record, file.name, s.places, file.diagnostics);
  }
  // The text as far as the diagnostics need it; all of it for an observer,
  // or to see a number held at the 32-bit limits.
  const bool saturated = file.converts && may_be_saturated(record, s.places);
  if (!text_read) {
    const bool all = s.observer || saturated;
    const long long upto = all ? -1 : file.diagnostics.furthest_offset();
    if ((upto >= 0 || all) && !read_text(file, upto)) file.unreadable = true;
  }
  if (saturated) note_saturated(record, s.places, file.text.text(), file.diagnostics);
  complete_syntax_errors(s);
}

}  // namespace

void set_fatal_handler(void (*handler)(const CheckedFile &)) { fatal_handler = handler; }

void check_file(CheckedFile &file, SimConfig &record, const ReductionObserver &observer) {
  read_file(file, record, observer);
  file.diagnostics.sort();
}
