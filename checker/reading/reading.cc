#include "checker/reading/reading.h"

#include <sys/stat.h>

#include <algorithm>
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
#include "checker/reading/line_before.h"
#include "checker/reading/placing.h"
#include "checker/reading/scanned_text.h"
#include "checker/reading/statement_places.h"
#include "lang/grammar.h"
#include "lang/lexmod.h"
#include "lang/scan_position.h"
#include "lang/told_reductions.h"
#include "model/check.h"
#include "reader/input_limit.h"
#include "reader/read_config.h"
#include "reader/text_stream.h"

namespace {

std::size_t text_window = ScannedText::kWindow;
std::size_t text_most_read = ScannedText::kMostRead;

// Offsets this close to the bytes about to leave the window are noted with
// them: what a diagnostic shows of its line begins up to 80 bytes before it.
constexpr long long kMargin = 128;

// The file being read: the policies' functions reach it through here.
struct Session : ScannedText::Watcher {
  Session(CheckedFile &f, ScannedText &t, Follower *fo)
      : file(f), text(t), placing(t, f.text, f.source_lines), traps(f.diagnostics), follower(fo) {}
  CheckedFile &file;
  ScannedText &text;
  Placing placing;
  LineBefore line_before;
  StatementPlaces places;
  BlockTraps traps;
  Follower *follower;
  int reading_errors = 0;
  bool quote_reported = false;
  // The file begins inside a quote an earlier file left open.
  bool quote_carried_in = false;
  // A regular file, which could be opened again, not a pipe or a device.
  bool regular_file = false;
  // The text of the last nphotons and seed statements whose value the
  // language held at a limit of the 32-bit range.
  std::string held_at_limit[2];
  // Where the reading ends after an error that stops it.
  std::jmp_buf *after_fatal = nullptr;

  void arrived(long long from, long long to) override { placing.arrived(from, to); }
  void leaving(long long from, long long to) override;
  // Notes what is still to be noted of the text the window holds.
  void note_held();
  // Forgets the notes of places no longer kept (statements given again,
  // blocks replaced), once they have grown past what is kept.
  void forget_stale_notes();
  std::size_t notes_kept = 0;
};
Session *session = nullptr;
void (*fatal_handler)(const CheckedFile &) = nullptr;

long add(Code code, TextSpan at, DiagnosticText message, std::string hint = {}) {
  return session->file.diagnostics.add(code, at.begin, at.end, std::move(message), std::move(hint));
}
template <class Make>
long add_made(Code code, TextSpan at, Make &&make) {
  return session->file.diagnostics.add_made(code, at.begin, at.end, std::forward<Make>(make));
}

// Asked of every token the parser shifts: while a file is read, the
// scanner's buffer and token are always set.
TextSpan token_span() {
  const long long begin = scan_origin + (yytext - yy_current_buffer->chars);
  return {begin, begin + yyleng};
}

void Session::leaving(long long from, long long to) {
  line_before.leaving(text, from, to);
  auto soon = [&](long long at) { return at >= from && at < to + kMargin; };
  const auto span = [&](TextSpan s) {
    if (soon(s.begin)) placing.span(s.begin, s.end);
  };
  places.spans(span);
  traps.spans(span);
  // The tokens and values on the parser's stack: a statement whose words
  // lie far apart (long comments between them) is told of after its first
  // has left.
  const TextSpan *stack = nullptr;
  for (int i = 0, n = parse_span_stack(&stack); i < n; ++i)
    if (soon(stack[i].begin) || soon(stack[i].end)) placing.token(stack[i].begin, stack[i].end);
  if (follower != nullptr)
    follower->offsets(false, [&](long long at) {
      if (soon(at)) placing.offset(at);
    });
  const long long quote = text.opening_quote();
  if (soon(quote)) placing.span(quote, quote + 1);
  if (quote_carried_in && from == 0) placing.span(0, 0);
  forget_stale_notes();
}

// Notes are made of every place that might be asked for; most are of
// statements given again later, whose places no diagnostic or record asks
// for any more.
void Session::forget_stale_notes() {
  constexpr std::size_t kFewNotes = 4096;
  if (file.text.notes() <= std::max(kFewNotes, 2 * notes_kept)) return;
  std::vector<long long> kept;
  const auto span = [&](TextSpan s) {
    for (long long at : {s.begin, s.end > s.begin ? s.end - 1 : s.begin, s.end > s.begin ? s.end : s.begin + 1})
      kept.push_back(at);
  };
  places.spans(span);
  places.blocks(span);
  traps.spans(span);
  for (const Diagnostic &d : file.diagnostics.kept())
    if (d.begin >= 0) span({d.begin, d.end});
  const TextSpan *stack = nullptr;
  for (int i = 0, n = parse_span_stack(&stack); i < n; ++i) {
    kept.push_back(stack[i].begin);
    kept.push_back(stack[i].end);
  }
  if (follower != nullptr) follower->kept_offsets([&](long long at) { kept.push_back(at); });
  for (long long at : {text.opening_quote(), 0LL, 1LL}) kept.push_back(at);
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  file.text.keep_only(kept);
  notes_kept = file.text.notes();
}

void Session::note_held() {
  const auto span = [&](TextSpan s) { placing.span(s.begin, s.end); };
  places.spans(span);
  traps.spans(span);
  if (follower != nullptr) {
    const auto offset = [&](long long at) { placing.offset(at); };
    follower->offsets(false, offset);
    follower->offsets(true, offset);
  }
}

// What a syntax error reads, made again for each: its storage stays.
SyntaxError syntax_error;

void report_syntax_error(Session &s) {
  constexpr int kRoom = 64;
  int codes[kRoom];
  const int n = expected_tokens(codes, kRoom);
  const TextSpan at = token_span();
  SyntaxError &e = syntax_error;
  e.found_token = error_token();
  e.found_text.assign(yytext != nullptr ? yytext : "", static_cast<std::size_t>(yyleng));
  e.expected.assign(codes, codes + n);
  // The words, from the text of the line before the token, only for an
  // error that is kept.
  add_made(syntax_error_code(e), at, [&] {
    const std::string line = s.line_before.before(s.text, at.begin);
    e.line_before = line;
    SyntaxReport r = describe_syntax_error(e);
    return Words{std::move(r.message), std::move(r.hint)};
  });
  s.traps.syntax_error();
  ++s.reading_errors;
}

bool checker_report(ReadProblem problem, const char *message) {
  Session &s = *session;
  switch (problem) {
    case ReadProblem::stray_character: {
      ProblemReport r = describe_stray_character(yytext != nullptr ? yytext[0] : '\0');
      add(r.code, token_span(), std::move(r.message), std::move(r.hint));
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
      // A block at its `}`; a statement at its value, the token just read.
      const TextSpan at = is_block_closing(r.production) ? TextSpan{r.span.end - 1, r.span.end} : token_span();
      add_made(describe_rejection(r.production, message).code, at, [&] {
        ProblemReport p = describe_rejection(r.production, message);
        return Words{std::move(p.message), std::move(p.hint)};
      });
      break;
    }
    case ReadProblem::incomplete_tissue: {
      ++s.reading_errors;
      if (s.traps.block_broken()) break;
      const Reducing r = current_reduction();
      add_made(Code::tissue_incomplete, {r.span.end - 1, r.span.end}, [&] {
        ProblemReport p = describe_incomplete_tissue(message);
        return Words{std::move(p.message), std::move(p.hint)};
      });
      break;
    }
  }
  return true;
}

// The productions the checker's bookkeeping looks at: the statements and
// blocks, not their numbers, vectors, ranges and flags' values (most of the
// reductions of a long file, which the policy is not told of).
constexpr bool watched(int number) {
  return grammar::is_block_statement(number) || grammar::is_parameter(number) || grammar::is_flag_setting(number) ||
         grammar::block_of(number) != 0 || grammar::is_property(number);
}
constexpr bool all_watched_told() {
  for (int p = 1; p <= grammar::kProductionCount; ++p)
    if (watched(p) && !grammar::told_to_policy(p)) return false;
  return true;
}
static_assert(all_watched_told(), "the policy is told of every reduction the checker watches");

// The integer statements whose numbers the language may hold at a limit.
constexpr int held_slot(int production) {
  return production == production::nphotons ? 0 : production == production::seed ? 1 : -1;
}

// What a reduction is to the checker, looked up at each: a statement that
// only its place is kept of (most of a long file's), or one to look at.
enum class Role : unsigned char { other, statement };
struct Roles {
  Role of[grammar::kProductionCount + 1] = {};
  constexpr Roles() {
    for (int p = 1; p <= grammar::kProductionCount; ++p)
      if ((grammar::is_parameter(p) || grammar::is_flag_setting(p)) && p != production::seg_file &&
          held_slot(p) < 0)
        of[p] = Role::statement;
  }
};
constexpr Roles kRoles;

// The reductions that are more than a statement's place: blocks, and the
// statements looked at.  Apart, so that the path of the others saves no
// registers.
[[gnu::noinline]] void looked_at(Session &s, int production, TextSpan span) {
  s.places.reduced(production, span);
  // A block that registered is noted at its `}`, the token just read.
  if (s.places.registered()) s.placing.span(span.end - 1, span.end);
  s.traps.reduced(production, span);
  if (production == production::seg_file && scan_in_quote() && !s.quote_reported) {
    s.quote_reported = true;
    ProblemReport p = describe_open_quote(OpenQuote::file_name);
    add(p.code, span, std::move(p.message), std::move(p.hint));
  }
  if (const int slot = held_slot(production); slot >= 0) {
    const int32_t value = production == production::nphotons ? cur_config->nphotons : cur_config->seed;
    std::string &held = s.held_at_limit[slot];
    held.clear();
    if (value == INT32_MAX || value == INT32_MIN) s.text.append(held, span.begin, span.end);
  }
  if (s.follower != nullptr) {
    s.follower->reduced(production, span);
    if (grammar::closes_block(production))
      s.follower->offsets(true, [&s](long long at) { s.placing.offset(at); });
  }
}

// A statement that waits for an unclosed block's report, or that a
// follower follows.
[[gnu::noinline]] void statement_followed(Session &s, int production, TextSpan span) {
  if (s.traps.unclosed_pending()) s.traps.reduced(production, span);
  if (s.follower != nullptr) s.follower->reduced(production, span);
}

void checker_reduced(int production, TextSpan span) {
  Session &s = *session;
  if (kRoles.of[production] != Role::statement) return looked_at(s, production, span);
  const TextSpan &noted = s.places.statement_read(production, span.begin, span.end);
  if (s.traps.unclosed_pending() || s.follower != nullptr) statement_followed(s, production, noted);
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

// What was found up to an error that stops the scanner is still shown, in
// place.  A file larger than the limit, or a pipe or device that fails to
// read on, ends this file's reading; any other error (no memory, a regular
// file that cannot be read on) goes to the fatal handler.
void scanner_fatal(const char *message) {
  if (session == nullptr) return;
  Session &s = *session;
  const long long end = s.text.size();
  bool ends_file = true;
  if (s.text.over_limit() || (s.text.failed() && s.text.error() == EFBIG)) {
    add(Code::unreadable_file, {end, end}, "cannot read the file: it " + over_max_input());
  } else if (s.text.failed() && !s.regular_file) {
    add(Code::unreadable_file, {-1, -1}, std::string("cannot read the file: ") + std::strerror(s.text.error()));
  } else {
    add(Code::scanner_failure, {-1, -1}, std::string("the scanner failed: ") + message);
    ends_file = false;
  }
  s.file.unreadable = true;
  s.placing.finish();
  s.file.diagnostics.sort();
  if (!ends_file && fatal_handler != nullptr) fatal_handler(s.file);
  if (s.after_fatal != nullptr) std::longjmp(*s.after_fatal, 1);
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
void report_quote_open_at_end(Session &s) {
  const long long quote = s.text.opening_quote();
  ProblemReport p = describe_open_quote(quote >= 0 ? OpenQuote::at_end : OpenQuote::carried_in);
  const TextSpan at = quote >= 0 ? TextSpan{quote, quote + 1} : TextSpan{0, 0};
  add(p.code, at, std::move(p.message), std::move(p.hint));
}

// The stream the text comes from: the held text, or the file through the
// text layer. Null, with the file's diagnostic, when it cannot be read.
FILE *open_source(CheckedFile &file, bool &regular_file) {
  regular_file = false;
  if (file.text_as_read != nullptr) {
    const std::string &text = *file.text_as_read;
    static char nothing[1];
    FILE *fp = text.empty() ? fmemopen(nothing, 1, "r") : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (fp == nullptr) {
      file.diagnostics.add(Code::unreadable_file, -1, -1, std::string("cannot read the file: ") + std::strerror(errno));
      return nullptr;
    }
    if (text.empty()) std::fgetc(fp);  // at its end from the start
    return fp;
  }
  // A file known to be larger than the limit is not read at all.
  struct stat st;
  regular_file = stat(file.name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (regular_file && static_cast<unsigned long long>(st.st_size) > max_input()) {
    file.diagnostics.add(Code::unreadable_file, -1, -1, "cannot read the file: it " + over_max_input());
    return nullptr;
  }
  FILE *fp = open_text_file(file.name.c_str());
  if (fp == nullptr)
    file.diagnostics.add(Code::unreadable_file, -1, -1, std::string("cannot open the file: ") + std::strerror(errno));
  return fp;
}

void read_file(CheckedFile &file, SimConfig &record, Follower *follower) {
  if (file.text_as_read != nullptr && !file.text.whole()) file.text = SourceText::over(*file.text_as_read);
  bool regular_file;
  FILE *source = open_source(file, regular_file);
  if (source == nullptr) {
    file.unreadable = true;
    return;
  }
  ScannedText text(source, file.text_as_read != nullptr ? ~0ULL : max_input(), scan_held_from, text_window,
                   text_most_read);
  if (text.stream() == nullptr) {
    file.diagnostics.add(Code::unreadable_file, -1, -1, std::string("cannot read the file: ") + std::strerror(errno));
    file.unreadable = true;
    return;
  }
  Session s(file, text, follower);
  s.regular_file = regular_file;
  text.watch(&s);
  file.diagnostics.set_placer(&s.placing);
  struct Unplaced {
    Collector &c;
    ~Unplaced() { c.set_placer(nullptr); }
  } unplaced{file.diagnostics};
  Installed installed(s);
  s.quote_carried_in = scan_in_quote();
  // The record this function filled last comes back to its defaults from
  // what that reading wrote; any other from cleared bytes.
  static const SimConfig *filled = nullptr;
  const bool reread = &record == filled;
  if (!reread) {
    std::memset(&record, 0, sizeof record);
    filled = &record;
  }
  // Nothing between here and the scanner has a destructor to run: after an
  // error that stops the reading the jump leaves only the parse's plain
  // frames behind.
  std::jmp_buf after_fatal;
  s.after_fatal = &after_fatal;
  if (setjmp(after_fatal) != 0) {
    filled = nullptr;  // the reading stopped halfway: cleared afresh next time
    return;
  }
  const int result = reread ? reread_config(&record, text.stream()) : read_config(&record, text.stream());
  s.after_fatal = nullptr;
  s.traps.finish();
  s.note_held();
  s.placing.finish();
  file.text.note_end(text.size());

  if (scan_in_quote() && !s.quote_reported) report_quote_open_at_end(s);
  if (result == READ_PARSE_FAILED || s.reading_errors > 0) {
    add(Code::validation_skipped, {-1, -1}, "the values were not validated, as the statements have errors",
        "fix the errors above and check again");
  } else {
    file.converts = result == 0;
    if (file.converts) note_file(record, file.name, s.places, file.diagnostics);
  }
  if (file.converts && may_be_saturated(record, s.places)) {
    // The statements' texts as they were read: each slot holds the last.
    const auto held = [&s](TextSpan at) {
      const bool nphotons = at.begin == s.places.statement(production::nphotons).begin;
      return s.held_at_limit[held_slot(nphotons ? production::nphotons : production::seed)];
    };
    note_saturated(record, s.places, held, file.diagnostics);
  }
}

}  // namespace

void set_text_window(std::size_t bytes, std::size_t most_read) {
  text_window = bytes;
  text_most_read = most_read;
}

void set_fatal_handler(void (*handler)(const CheckedFile &)) { fatal_handler = handler; }

void check_file(CheckedFile &file, SimConfig &record, Follower *follower) {
  read_file(file, record, follower);
  file.diagnostics.sort();
}
