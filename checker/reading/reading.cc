#include "checker/reading/reading.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "checker/messages/problem_messages.h"
#include "checker/messages/spellings.h"
#include "checker/messages/syntax_messages.h"
#include "checker/messages/validation_messages.h"
#include "checker/plausibility/file_notes.h"
#include "checker/reading/block_traps.h"
#include "checker/reading/file_text.h"
#include "checker/reading/findings_on_errors.h"
#include "checker/reading/open_quote.h"
#include "checker/reading/repeats.h"
#include "checker/reading/statement_places.h"
#include "checker/reading/stray_characters.h"
#include "lang/accumulators.h"
#include "lang/grammar.h"
#include "lang/lexmod.h"
#include "lang/scan_position.h"
#include "model/check.h"
#include "model/derive.h"
#include "reader/file_kind.h"
#include "reader/input_limit.h"
#include "reader/read_config.h"
#include "reader/text_stream.h"

namespace {

// The file being read: the policies' functions reach it through here.
struct Session {
  Session(CheckedFile &f, const ReductionObserver &o)
      : file(f),
        traps(f.diagnostics),
        strays(f.diagnostics),
        repeats(f.diagnostics),
        found_on_errors(f.diagnostics.options()),
        observer(o) {}
  CheckedFile &file;
  StatementPlaces places;
  BlockTraps traps;
  StrayCharacters strays;
  Repeats repeats;
  QuoteState quote;
  // Validation's findings while the statements have errors, and what they
  // rest on.
  Collector found_on_errors;
  FindingsOnErrors on_errors;
  const ReductionObserver &observer;
  int reading_errors = 0;
  // Syntax errors kept, whose words need the text before them on their
  // line: completed once the text is at hand.
  std::vector<std::pair<long, SyntaxError>> pending_syntax;
  // The repair of the syntax error just reported.
  RepairAction repair = {Repair::none, 0};
  // A vector opened with `(` or `{`, read as one in brackets: its closing
  // is part of the same mistake.
  bool vector_in_other_brackets = false;
  long vector_diagnostic = -1;
  // The refusal of the block being closed named its NA.
  bool aperture_said = false;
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

bool is_micro(const StrayCharacters::Last &l) {
  return (l.first == 0xC2 && l.second == 0xB5) || (l.first == 0xCE && l.second == 0xBC);
}

// A statement or block of the file at fault: what validation then finds
// about its values would follow from that.
void note_failure(Session &s, const SyntaxError &e, Code code) {
  const SyntaxErrorContext &c = e.context;
  if (code == Code::unit_after_number && e.ended_right_before != 0)
    s.on_errors.statement_failed(grammar::keyword_of(e.ended_right_before));
  else if (c.keyword != 0 && code != Code::block_number)
    s.on_errors.statement_failed(c.keyword);
  if (c.block != 0) s.on_errors.block_failed(c.block);
  if (code == Code::nested_block) s.on_errors.block_failed(e.ended_block);
}

// A block of no known kind, dropped with its braces: it may have been any.
void note_block_dropped(Session &s, const SyntaxError &e, const SourceText &text) {
  if (repair_of(e).how != Repair::skip_block) return;
  const std::string &t = text.text();
  std::size_t at = static_cast<std::size_t>(e.found.end);
  while (at < t.size() && std::isspace(static_cast<unsigned char>(t[at]))) ++at;
  if (at < t.size() && t[at] == '{') s.on_errors.block_failed(0);
}

// The `)` or `}` that closes a vector opened with it: the diagnostic of
// its opening spans the vector.
void close_other_brackets(Session &s, TextSpan closing) {
  if (s.vector_diagnostic >= 0) s.file.diagnostics.kept_at(s.vector_diagnostic).end = closing.end;
  s.vector_diagnostic = -1;
}

void report_syntax_error(Session &s) {
  constexpr int kRoom = 64;
  int codes[kRoom];
  const int n = expected_tokens(codes, kRoom);
  TextSpan at = token_span();
  SyntaxError e;
  e.found_token = error_token();
  e.found_text.assign(yytext != nullptr ? yytext : "", static_cast<std::size_t>(yyleng));
  e.expected.assign(codes, codes + n);
  ++s.reading_errors;
  // The closing of a vector opened with another bracket: part of the
  // mistake said at its opening.
  if (s.vector_in_other_brackets && std::find(codes, codes + n, ']') != codes + n) {
    s.vector_in_other_brackets = false;
    if (e.found_token == '}') close_other_brackets(s, at);
    s.repair = {e.found_token == '}' ? Repair::replace : Repair::insert, ']'};
    s.traps.syntax_error();
    return;
  }
  e.context = syntax_error_context();
  e.found = at;
  // Nothing of the statement read yet, and the last statement or property
  // ended after everything else on the stack: the token right follows it.
  if (e.context.keyword == 0) {
    TextSpan last;
    const int ended = s.places.last_ended(at.begin, last);
    if (ended != 0 && last.end >= e.context.block_span.end) e.ended_right_before = ended;
  }
  e.quoted_body = e.found_token == STRING && scan_after_quoted_body();
  if (e.quoted_body) {
    e.quote_at = s.quote.open_at();
    e.quote_warning = s.quote.warning();
    s.quote.closed();
  }
  const BlockTraps::Ended ended = s.traps.ended_unclosed();
  if (ended.kind != 0 && (ended.by_lookahead || (e.found_token == '}' && e.context.keyword == 0 &&
                                                 e.context.block == 0))) {
    e.ended_block = ended.kind;
    e.ended_block_opening = ended.opening;
  }
  const long long statement_end = std::max(e.context.statement.end, e.context.block_span.end);
  const StrayCharacters::Last stray = s.strays.last_before(at.begin, statement_end);
  e.stray_bracket = stray.first == '(';
  // `µs` for `mus`: the micro sign and the word after it, read as one word.
  if (e.found_token == STRING && is_micro(stray) && stray.end == at.begin) {
    e.meant_text = "mu" + e.found_text;
    if (meant_keyword(e) != 0) {
      s.strays.withdraw_last();
      e.found_text = std::string{static_cast<char>(stray.first), static_cast<char>(stray.second)} + e.found_text;
      at.begin = stray.begin;
      e.found = at;
    } else {
      e.meant_text.clear();
    }
  }
  const SimConfig &c = *cur_config;
  e.block_number = e.context.keyword == TISSUE ? c.ntissue + 1LL : e.context.keyword == SOURCE ? c.nsrc : c.ndet;

  const Code code = syntax_error_code(e);
  if (code == Code::vector_brackets) {
    s.vector_in_other_brackets = true;
    if (e.stray_bracket) {
      s.strays.withdraw_last();
      at.begin = stray.begin;
    }
  }
  if (code == Code::nested_block && !ended.by_lookahead) s.traps.withdraw_ended();
  s.traps.syntax_error();
  s.repair = repair_of(e, code);
  note_failure(s, e, code);
  // The words come once the text of the line is at hand, for those kept.
  const long kept = add(code, at, {});
  if (code == Code::vector_brackets) s.vector_diagnostic = kept;
  const bool opens_quote = e.found_token == STRING && scan_in_quote();
  if (kept >= 0) s.pending_syntax.emplace_back(kept, std::move(e));
  if (opens_quote) s.quote.opened(at.begin - 1);
}

RepairAction checker_repair() {
  const RepairAction r = session->repair;
  session->repair = {Repair::none, 0};
  return r;
}

// The keywords a text holds, as words of it.
std::vector<int> keywords_in(std::string_view text) {
  std::vector<int> found;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
    if (j > i) {
      if (const int token = keyword_token(text.substr(i, j - i))) found.push_back(token);
      i = j;
    } else {
      ++i;
    }
  }
  return found;
}

// The syntax errors' words from the text of their lines.
void complete_syntax_errors(Session &s) {
  const SourceText &text = s.file.text;
  for (auto &[kept, e] : s.pending_syntax) {
    Diagnostic &d = s.file.diagnostics.kept_at(kept);
    const SourceText::Place place = text.place(d.begin);
    e.line_before = text.line_text(place.line).substr(0, static_cast<std::size_t>(place.column - 1));
    const TextSpan st = e.context.statement;
    if (st.begin >= 0 && st.end <= static_cast<long long>(text.text().size()))
      e.statement_text = std::string_view(text.text()).substr(static_cast<std::size_t>(st.begin),
                                                              static_cast<std::size_t>(st.end - st.begin));
    const long long size = static_cast<long long>(text.text().size());
    if (d.code == code_info(Code::vector_brackets).name && d.end > d.begin + 1 && d.end <= size)
      e.bracketed = std::string_view(text.text()).substr(static_cast<std::size_t>(d.begin),
                                                         static_cast<std::size_t>(d.end - d.begin));
    Related quote;
    if (e.quoted_body && !s.quote.opening_of(text, e.found.begin, e.quote_at, quote)) e.quoted_body = false;
    if (e.quoted_body) {
      // The statements the string swallowed are not read: what validation
      // says of their values follows from the quote.
      for (const int keyword : keywords_in(e.found_text)) s.on_errors.statement_failed(keyword);
      e.quote_opened = quote.file.empty() ? "on line " + std::to_string(text.place(quote.begin).line)
                                          : "in " + quote.file + " on line " + std::to_string(quote.line);
      if (e.quote_warning >= 0) s.file.diagnostics.withdraw(e.quote_warning);
    }
    note_block_dropped(s, e, text);
    SyntaxReport r = describe_syntax_error(e);
    d.message = std::move(r.message);
    d.hint = std::move(r.hint);
    if (r.fixes)
      d.fix = {r.fix_from >= 0 ? r.fix_from : d.begin, r.fix_to >= 0 ? r.fix_to : d.end, std::move(r.replacement)};
    d.related = std::move(r.related);
    if (e.quoted_body) {
      // Closed where it opens: at the end of its line, in this file.
      const std::size_t line_end = quote.file.empty() ? text.text().find('\n', static_cast<std::size_t>(quote.begin))
                                                      : std::string::npos;
      if (line_end != std::string::npos && static_cast<long long>(line_end) < d.begin)
        d.fix = {static_cast<long long>(line_end), static_cast<long long>(line_end), "\""};
      d.related.push_back(std::move(quote));
    }
  }
  s.pending_syntax.clear();
}

// A refusal at a source or detector block's `}`: said at the `}`, where
// the converter stops, with the property whose value registration refused.
void report_probe_refused(Session &s, const Reducing &r, const char *message) {
  const int block = grammar::block_of(r.production);
  s.on_errors.block_failed(block);
  // What a broken block's `}` refuses follows from the syntax error.
  if (s.traps.block_broken()) return;
  const TextSpan brace{r.span.end - 1, r.span.end};
  if (s.traps.closing_again()) {
    // A second `}`: the block registers again, and what the first
    // registration handed back as not given is refused.
    s.traps.said_closing_again();
    ProblemReport p = describe_closing_again(r.production, message);
    const long kept = add(p.code, brace, std::move(p.message), std::move(p.hint));
    const TextSpan first = s.traps.first_closing();
    if (kept >= 0) {
      Diagnostic &d = s.file.diagnostics.kept_at(kept);
      d.related.push_back({first.begin, first.end, "the block's first `}`, where it registered", {}, 0, 0, 0});
      d.fix = {brace.begin, brace.end, ""};
    }
    return;
  }
  ProblemReport p = describe_rejection(r.production, message);
  const long kept = add(p.code, brace, std::move(p.message), std::move(p.hint));
  const int keyword = refused_property(message);
  s.aperture_said = keyword == NA;
  const TextSpan property = keyword != 0 ? s.places.open_property(keyword) : TextSpan{-1, -1};
  if (kept < 0 || property.begin < 0) return;
  Diagnostic &d = s.file.diagnostics.kept_at(kept);
  d.related.push_back({property.begin, property.end, "the value refused", {}, 0, 0, 0});
  // An NA in degrees: the fix writes it in the block's terms.
  ProblemReport degrees;
  std::string meant;
  if (keyword == NA && describe_aperture(grammar::block_of(r.production) == grammar::source_block, cur_probe.na,
                                         degrees, &meant))
    d.fix = {property.begin, property.end, "na " + meant};
}

bool checker_report(ReadProblem problem, const char *message) {
  Session &s = *session;
  switch (problem) {
    case ReadProblem::stray_character: {
      const TextSpan at = token_span();
      const unsigned char c = static_cast<unsigned char>(yytext != nullptr ? yytext[0] : '\0');
      // The closing of a vector in parentheses: said with its opening.
      if (c == ')' && s.vector_in_other_brackets) {
        close_other_brackets(s, at);
        break;
      }
      s.strays.dropped(c, at.begin);
      break;
    }
    case ReadProblem::syntax_error:
      report_syntax_error(s);
      break;
    case ReadProblem::rejected: {
      ++s.reading_errors;
      const Reducing r = current_reduction();
      if (is_block_closing(r.production)) {
        report_probe_refused(s, r, message);
        break;
      }
      s.on_errors.statement_failed(grammar::keyword_of(r.production));
      ProblemReport p = describe_rejection(r.production, message);
      // A statement at its value, the token just read.
      add(p.code, token_span(), std::move(p.message), std::move(p.hint));
      break;
    }
    case ReadProblem::incomplete_tissue: {
      ++s.reading_errors;
      s.on_errors.block_failed(grammar::tissue_block);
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
// blocks and their properties, not their numbers, vectors, ranges and
// flags' values (most of the reductions of a long file).
constexpr bool watched(int number) {
  return number == production::statement_added || grammar::is_block_statement(number) ||
         grammar::is_parameter(number) || grammar::is_flag_setting(number) || grammar::block_of(number) != 0 ||
         grammar::is_property(number);
}
// What the bookkeeping does at each reduction, looked up in a table made
// at compile time: a file's reductions are mostly its statements.
struct Watch {
  bool watched = false;
  bool value = false;          // a parameter, flag setting or property: its value may repeat another
  bool probe_closing = false;  // a source's or detector's `}`
  bool vector_property = false;
  bool block = false;          // a block's `{` or `}`
};
struct Watched {
  Watch at[grammar::kProductionCount + 1] = {};
  constexpr Watched() {
    for (int p = 1; p <= grammar::kProductionCount; ++p) {
      const bool setting = grammar::is_parameter(p) || grammar::is_flag_setting(p);
      at[p] = {watched(p), setting || grammar::is_property(p),
               grammar::closes_block(p) && grammar::block_of(p) != grammar::tissue_block,
               p == production::pos || p == production::dir, grammar::opens_block(p) || grammar::closes_block(p)};
    }
  }
};
constexpr Watched kWatched;

// A source's or detector's NA above what it may be, said at `na` when the
// refusal of its block does not say it.
void note_aperture(Session &s, int production, TextSpan brace) {
  const bool source = grammar::block_of(production) == grammar::source_block;
  const TextSpan na = s.places.open_property(NA);
  if (na.begin < 0) return;
  ProblemReport p;
  std::string meant;
  if (!describe_aperture(source, cur_probe.na, p, &meant)) return;
  const long kept = add(p.code, na, std::move(p.message), std::move(p.hint));
  if (kept < 0) return;
  Diagnostic &d = s.file.diagnostics.kept_at(kept);
  d.related.push_back({brace.begin, brace.end, "the block's `}`", {}, 0, 0, 0});
  d.fix = {na.begin, na.end, "na " + meant};
}

void checker_reduced(int production, TextSpan span) {
  Session &s = *session;
  if (production < 1 || production > grammar::kProductionCount || !kWatched.at[production].watched) {
    if (s.observer) s.observer(production, span);
    return;
  }
  const Watch &w = kWatched.at[production];
  // A vector ended with its `]` after all.
  if (w.vector_property) s.vector_in_other_brackets = false;
  if (w.probe_closing) {
    if (!s.aperture_said && !s.traps.closing_again()) note_aperture(s, production, {span.end - 1, span.end});
    s.aperture_said = false;
  }
  s.traps.reduced(production, span);
  s.places.reduced(production, span);
  if (w.value) s.repeats.statement(production, span, *cur_config);
  else if (w.block) s.repeats.block(production, span, *cur_config);
  if (production == production::seg_file && scan_in_quote()) {
    // The body of an opening quote with no closing one on its line.
    const long long quote = token_span().begin - 1;
    ProblemReport p = describe_open_quote(OpenQuote::file_name);
    s.quote.opened(quote);
    s.quote.warned(add(p.code, span, std::move(p.message), std::move(p.hint)));
  }
  if (s.observer) s.observer(production, span);
}

// The effects' notices say nothing about problems.
void no_notice(const char *) {}

const ReadPolicy kCheckerPolicy = {checker_report, no_notice, token_span, checker_reduced, true, checker_repair};

bool checker_finding(const Finding &f) {
  Session &s = *session;
  // A file with no statement: the one error says so.
  if (s.reading_errors == 0 && !s.places.any()) return true;
  ProblemReport p = describe_finding(f, *cur_config);
  const FindingPlace at = finding_place(f, s.places, *cur_config);
  // Kept apart until the reading is done: after an error of the statements
  // validation judges a record the converter never makes, and its findings
  // are given after the reading's diagnostics, save what rests on those
  // errors.
  Collector &to = s.found_on_errors;
  const long kept = to.add(p.code, at.value.begin, at.value.end, std::move(p.message), std::move(p.hint));
  if (kept >= 0) to.kept_at(kept).related = at.related;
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
  if (!read_file_text(file.opened(), upto, text, error)) {
    add(Code::unreadable_file, {-1, -1}, std::move(error));
    return false;
  }
  file.text = SourceText(std::move(text));
  return true;
}

// The words that need the text, once it is at hand.
void complete_words(Session &s) {
  complete_syntax_errors(s);
  s.strays.complete(s.file.text);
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
  complete_words(s);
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
  // A text given in memory has no file to look at.
  const bool found = file.text_as_read == nullptr && stat(file.opened().c_str(), &st) == 0;
  const char *kind = found ? textless_kind(st.st_mode) : nullptr;
  if (kind != nullptr) {
    add(Code::unreadable_file, {-1, -1}, std::string("cannot read the file: it is ") + kind + ", not a configuration file");
    return nullptr;
  }
  if (found && S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > max_input()) {
    add(Code::unreadable_file, {-1, -1}, "cannot read the file: it " + over_max_input());
    return nullptr;
  }
  text_read = file.text_as_read != nullptr || !(found && S_ISREG(st.st_mode));
  if (!text_read) {
    FILE *fp = open_text_file(file.opened().c_str());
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

// A quote still open where the file ends: placed at the quote that opened
// it, or at the file's start when it came from an earlier file.
void report_quote_open_at_end(Session &s, bool &text_read) {
  if (!text_read) text_read = read_text(s.file);
  if (!text_read) return;
  Related carried;
  const long long quote = QuoteState::last_opening(s.file.text);
  const bool opened_here = quote >= 0;
  const bool from_before = !opened_here && s.quote.carried(carried);
  ProblemReport p = describe_open_quote(opened_here ? OpenQuote::at_end : OpenQuote::carried_in);
  const TextSpan at = opened_here ? TextSpan{quote, quote + 1} : TextSpan{0, 0};
  const long kept = add(p.code, at, std::move(p.message), std::move(p.hint));
  if (kept >= 0 && from_before) s.file.diagnostics.kept_at(kept).related.push_back(std::move(carried));
}

// The file holds no statement: what validation says of the defaults
// follows from that.
void report_empty() {
  const long long size = scan_token_offset();
  add(Code::empty_file, {-1, -1},
      size == 0 ? "the file is empty" : "the file holds no statement, only blanks, comments and stray characters",
      "a configuration needs at least the time gates and a source: `gate_width 1e-10`, `ngates 10`, "
      "`source { pos [x y z] dir [0 0 1] }`");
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
  s.quote.file_begins(scan_in_quote());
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
  const bool empty = s.reading_errors == 0 && !s.places.any();
  if (empty) report_empty();
  // Validation on what was read, also past syntax errors, which end the
  // converter's reading before it.
  if (result == READ_PARSE_FAILED) {
    cur_config = &record;
    derive_config();
    check_config();
  }
  if (scan_in_quote() && !s.quote.said()) report_quote_open_at_end(s, text_read);
  file.converts = result == 0 && s.reading_errors == 0;
  // The notes of a file that converts; on a file with errors, what they
  // would be once the errors are fixed.
  const bool noted = !empty && (file.converts || s.reading_errors > 0);
  Collector &notes = s.found_on_errors;
  if (noted) note_file(record, file.name, s.places, notes);
  // The text as far as the diagnostics need it; all of it for an observer,
  // or to see a number held at the 32-bit limits.
  const bool saturated = noted && may_be_saturated(record, s.places);
  if (!text_read) {
    const bool all = s.observer || saturated;
    const long long upto = all ? -1 : std::max(file.diagnostics.furthest_offset(), s.found_on_errors.furthest_offset());
    if ((upto >= 0 || all) && !read_text(file, upto)) file.unreadable = true;
  }
  if (saturated) note_saturated(record, s.places, file.text.text(), notes);
  complete_words(s);
  for (int kind : {grammar::tissue_block, grammar::source_block, grammar::detector_block})
    if (s.traps.unclosed_opening(kind).begin >= 0) s.on_errors.block_unclosed(kind, s.traps.unclosed_opening(kind));
  s.on_errors.hand_over(s.found_on_errors, file.diagnostics, s.reading_errors > 0);
  s.quote.file_ends(scan_in_quote(), file.text, file.name);
}

}  // namespace

void set_fatal_handler(void (*handler)(const CheckedFile &)) { fatal_handler = handler; }

void check_file(CheckedFile &file, SimConfig &record, const ReductionObserver &observer) {
  read_file(file, record, observer);
  file.diagnostics.sort();
}
