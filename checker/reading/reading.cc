#include "checker/reading/reading.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "checker/messages/problem_messages.h"
#include "checker/messages/spellings.h"
#include "checker/messages/syntax_messages.h"
#include "checker/messages/validation_messages.h"
#include "checker/plausibility/file_notes.h"
#include "checker/reading/block_traps.h"
#include "checker/reading/findings_on_errors.h"
#include "checker/reading/line_before.h"
#include "checker/reading/open_quote.h"
#include "checker/reading/placing.h"
#include "checker/reading/repeats.h"
#include "checker/reading/scanned_text.h"
#include "checker/reading/statement_places.h"
#include "checker/reading/stray_characters.h"
#include "lang/accumulators.h"
#include "lang/direct_parser_positions.h"
#include "lang/grammar.h"
#include "lang/keywords.h"
#include "lang/lexmod.h"
#include "lang/scan_position.h"
#include "lang/told_reductions.h"
#include "model/check.h"
#include "model/derive.h"
#include "reader/file_kind.h"
#include "reader/input_limit.h"
#include "reader/read_config.h"
#include "reader/text_stream.h"

namespace {

std::size_t text_window = ScannedText::kWindow;
std::size_t text_most_read = ScannedText::kMostRead;
long long statement_held = kStatementHeld;

// Offsets this close to the bytes about to leave the window are noted with
// them: what a diagnostic shows of its line begins up to 80 bytes before it.
constexpr long long kMargin = 128;

// A syntax error kept, whose words need the text around it: completed
// before that text leaves the window, or at the end of the file.
struct PendingSyntax {
  long kept;
  SyntaxError error;
  long long first_needed;  // the first byte its words read
};

// What the window must hold: what the scanner holds, and the statement being
// read, which a syntax error quotes.
struct Holding : ScannedText::Holder {
  long long statement_from = 0;  // where the last statement or property read ends
  const ScannedText *text = nullptr;
  // Of the statement being read, at most statement_held: one spread over
  // more (long comments between its words) is quoted in part.
  long long statement_held = kStatementHeld;
  long long held_from() const override {
    return std::min(scan_held_from(), std::max(statement_from, text->size() - statement_held));
  }
};

// The file being read: the policies' functions reach it through here.
struct Session : ScannedText::Watcher {
  Session(CheckedFile &f, ScannedText &t, Holding &h, Follower *fo)
      : file(f),
        holding(h),
        text(t),
        placing(t, f.text, f.source_lines),
        traps(f.diagnostics),
        strays(f.diagnostics),
        repeats(f.diagnostics),
        found_on_errors(f.diagnostics.options()),
        follower(fo) {}
  CheckedFile &file;
  Holding &holding;
  ScannedText &text;
  Placing placing;
  LineBefore line_before;
  StatementPlaces places;
  BlockTraps traps;
  StrayCharacters strays;
  Repeats repeats;
  QuoteState quote;
  // Validation's findings while the statements have errors, and what they
  // rest on.
  Collector found_on_errors;
  FindingsOnErrors on_errors;
  Follower *follower;
  int reading_errors = 0;
  std::vector<PendingSyntax> pending_syntax;
  // The repair of the syntax error just reported.
  RepairAction repair = {Repair::none, 0};
  // A vector opened with `(` or `{`, read as one in brackets: its closing
  // is part of the same mistake.
  bool vector_in_other_brackets = false;
  long vector_diagnostic = -1;
  // The refusal of the block being closed named its NA.
  bool aperture_said = false;
  // The file begins inside a quote an earlier file left open.
  bool quote_carried_in = false;
  // A regular file, which could be opened again, not a pipe or a device.
  bool regular_file = false;
  // The text of the last nphotons and seed statements whose value the
  // language held at a limit of the 32-bit range.
  std::string held_at_limit[2];
  // Where the reading ends after an error that stops it.
  std::jmp_buf *after_fatal = nullptr;
  std::size_t notes_kept = 0;
  // The spans of the blocks closed that later diagnostics may name (those
  // registered, and their openings), and the offsets the follower keeps of
  // them: noted as they leave the window, the follower's also at the end.
  std::vector<TextSpan> blocks_closed;
  std::vector<long long> follower_kept;

  void arrived(long long from, long long to) override { placing.arrived(from, to); }
  void leaving(long long from, long long to) override;
  // Notes what is still to be noted of the text the window holds once the
  // file is read and every diagnostic made: the offsets the follower keeps
  // and the quotes the next file may speak of (the diagnostics' own places
  // are note_diagnostics').
  void note_held();
  // Notes the places of every kept diagnostic (its fix and the places it
  // speaks of too) that lie in [from, to), held.
  void note_diagnostics(long long from, long long to);
  // Forgets the notes of places no longer kept (statements given again,
  // blocks replaced), once they have grown past what is kept.
  void forget_stale_notes();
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
void note_block_dropped(Session &s, const SyntaxError &e) {
  if (repair_of(e).how != Repair::skip_block) return;
  long long at = e.found.end;
  while (s.text.has(at) && std::isspace(static_cast<unsigned char>(s.text.at(at)))) ++at;
  if (s.text.has(at) && s.text.at(at) == '{') s.on_errors.block_failed(0);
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
  // The words once the text after the token is at hand too, for those kept.
  const long kept = add(code, at, {});
  if (code == Code::vector_brackets) s.vector_diagnostic = kept;
  const bool opens_quote = e.found_token == STRING && scan_in_quote();
  if (kept >= 0) {
    const long long statement = e.context.statement.begin;
    const long long first = statement >= 0 ? std::min(statement, at.begin) : at.begin;
    s.pending_syntax.push_back({kept, std::move(e), first});
  }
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

// A kept syntax error's words, from the text around it, which the window
// holds: the line before the token, the statement, a vector in other
// brackets, the quote that opened a quoted body.
void complete_syntax_error(Session &s, PendingSyntax &pending) {
  const ScannedText &text = s.text;
  SyntaxError &e = pending.error;
  Diagnostic &d = s.file.diagnostics.kept_at(pending.kept);
  const std::string line_before = s.line_before.before(text, d.begin);
  e.line_before = line_before;
  std::string statement, bracketed;
  const TextSpan st = e.context.statement;
  if (st.begin >= 0 && st.end <= text.size()) {
    text.append(statement, st.begin, st.end);
    e.statement_text = statement;
  }
  if (d.code == code_info(Code::vector_brackets).name && d.end > d.begin + 1 && d.end <= text.size()) {
    text.append(bracketed, d.begin, d.end);
    e.bracketed = bracketed;
  }
  Related quote;
  if (e.quoted_body && !s.quote.opening_of(text, e.found.begin, e.quote_at, quote)) e.quoted_body = false;
  if (e.quoted_body) {
    // The statements the string swallowed are not read: what validation
    // says of their values follows from the quote.
    for (const int keyword : keywords_in(e.found_text)) s.on_errors.statement_failed(keyword);
    const long long line = text.holds(quote.begin) ? text.place(quote.begin).line : s.file.text.place(quote.begin).line;
    e.quote_opened = quote.file.empty() ? "on line " + std::to_string(line)
                                        : "in " + quote.file + " on line " + std::to_string(quote.line);
    if (e.quote_warning >= 0) s.file.diagnostics.withdraw(e.quote_warning);
  }
  note_block_dropped(s, e);
  SyntaxReport r = describe_syntax_error(e);
  d.message = std::move(r.message);
  d.hint = std::move(r.hint);
  if (r.fixes)
    d.fix = {r.fix_from >= 0 ? r.fix_from : d.begin, r.fix_to >= 0 ? r.fix_to : d.end, std::move(r.replacement)};
  d.related = std::move(r.related);
  if (e.quoted_body) {
    // Closed where it opens: at the end of its line, in this file.
    long long line_end = -1;
    if (quote.file.empty()) {
      if (text.holds(quote.begin)) {
        line_end = text.newline_from(quote.begin);
      } else {
        const SourceText::Place at = s.file.text.place(quote.begin);
        const long long length = s.file.text.line_length(at.line);
        if (at.line > 0 && length >= 0) line_end = quote.begin - at.column + 1 + length;
      }
    }
    if (line_end >= 0 && line_end < d.begin) d.fix = {line_end, line_end, "\""};
    d.related.push_back(std::move(quote));
  }
  // Its places, now that its fix and the places it speaks of are known.
  s.placing.span(d.begin, d.end);
  if (d.fix.begin >= 0) s.placing.span(d.fix.begin, d.fix.end);
  for (const Related &rel : d.related)
    if (rel.file.empty() && rel.begin >= 0) s.placing.span(rel.begin, rel.end);
}

// The syntax errors whose text is about to leave the window before
// `before` (all of them for -1, at the end): completed now.
void complete_syntax_errors(Session &s, long long before) {
  std::vector<PendingSyntax> &pending = s.pending_syntax;
  const auto due = [before](const PendingSyntax &p) { return before < 0 || p.first_needed < before; };
  for (PendingSyntax &p : pending)
    if (due(p)) complete_syntax_error(s, p);
  std::erase_if(pending, due);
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
// flags' values (most of the reductions of a long file, which the policy
// is not told of).
constexpr bool watched(int number) {
  return grammar::is_block_statement(number) || grammar::is_parameter(number) || grammar::is_flag_setting(number) ||
         grammar::block_of(number) != 0 || grammar::is_property(number);
}
constexpr bool all_watched_told() {
  for (int p = 1; p <= grammar::kProductionCount; ++p)
    if (watched(p) != grammar::told_to_policy(p)) return false;
  return true;
}
static_assert(all_watched_told(), "the policy is told of the reductions the checker watches, and of no other");
// What the bookkeeping does at each reduction, looked up in a table made
// at compile time: a file's reductions are mostly its statements.
struct Watch {
  bool watched = false;
  bool value = false;          // a parameter, flag setting or property: its value may repeat another
  bool probe_closing = false;  // a source's or detector's `}`
  bool vector_property = false;
  bool block = false;          // a block's `{` or `}`
  // A parameter or flag setting whose place and value are all that is
  // kept of it: most of a long file's reductions.
  bool plain_statement = false;
};
struct Watched {
  Watch at[grammar::kProductionCount + 1] = {};
  constexpr Watched() {
    for (int p = 1; p <= grammar::kProductionCount; ++p) {
      const bool setting = grammar::is_parameter(p) || grammar::is_flag_setting(p);
      at[p] = {watched(p),
               setting || grammar::is_property(p),
               grammar::closes_block(p) && grammar::block_of(p) != grammar::tissue_block,
               p == production::pos || p == production::dir,
               grammar::opens_block(p) || grammar::closes_block(p),
               setting && p != production::seg_file && p != production::nphotons && p != production::seed};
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

// The integer statements whose numbers the language may hold at a limit.
constexpr int held_slot(int production) {
  return production == production::nphotons ? 0 : production == production::seed ? 1 : -1;
}

// The reductions that are more than a statement's place and value: blocks
// and their properties, and the statements looked at.  Apart, so that the
// path of the others saves no registers.
[[gnu::noinline]] void looked_at(Session &s, int production, TextSpan span) {
  s.holding.statement_from = span.end;
  const Watch &w = kWatched.at[production];
  // A vector ended with its `]` after all.
  if (w.vector_property) s.vector_in_other_brackets = false;
  if (w.probe_closing) {
    if (!s.aperture_said && !s.traps.closing_again()) note_aperture(s, production, {span.end - 1, span.end});
    s.aperture_said = false;
  }
  s.traps.reduced(production, span);
  s.places.reduced(production, span);
  // A block that registered is noted as it leaves the window, once the
  // statement places have let it go.
  if (s.places.registered()) s.places.last_registered([&s](TextSpan at) { s.blocks_closed.push_back(at); });
  if (w.value) s.repeats.statement(production, span, *cur_config);
  else if (w.block) s.repeats.block(production, span, *cur_config);
  // The opening of a block closed, which the repeats keep if it registered.
  if (grammar::closes_block(production)) {
    const TextSpan opening = s.traps.opening();
    if (opening.begin >= 0) s.blocks_closed.push_back(opening);
  }
  if (production == production::seg_file && scan_in_quote()) {
    // The body of an opening quote with no closing one on its line.
    const long long quote = token_span().begin - 1;
    ProblemReport p = describe_open_quote(OpenQuote::file_name);
    s.quote.opened(quote);
    s.quote.warned(add(p.code, span, std::move(p.message), std::move(p.hint)));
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
      s.follower->offsets(true, [&s](long long at) { s.follower_kept.push_back(at); });
  }
}

// A plain statement whose value is another than the one given before.
[[gnu::noinline]] void given_again(Session &s, int production, TextSpan span) {
  s.repeats.valued(production, span, *cur_config);
  if (s.follower != nullptr) s.follower->reduced(production, span);
}

// After a reduction the policy is told of; in line in the parse driver
// below, where the production is a constant, so that a plain statement's
// place and value are noted with no call.
[[gnu::always_inline]] inline void reduced_in_line(int production, TextSpan span) {
  Session &s = *session;
  if (!kWatched.at[production].plain_statement || s.traps.unclosed_pending()) return looked_at(s, production, span);
  const TextSpan &noted = s.places.statement_read(production, span.begin, span.end);
  s.holding.statement_from = noted.end;
  // The path of the statements that do not change a value makes no call
  // but the follower's last, which saves no registers.
  if (!s.repeats.same_or_first(production, noted, *cur_config)) [[unlikely]]
    return given_again(s, production, noted);
  if (s.follower != nullptr) s.follower->settings.note(production, noted.begin);
}

// The same through the policy's pointer, for the recovery from syntax
// errors.
void checker_reduced(int production, TextSpan span) { reduced_in_line(production, span); }

struct ReducedInLine {
  [[gnu::always_inline]] static void reduced(int production, TextSpan span) { reduced_in_line(production, span); }
};

// The direct-coded driver with positions, the scanner's spans and these
// reductions in line.
int parse_checked(const ReadPolicy &policy) {
  const int result = direct_positions::drive_with_positions<ReducedInLine>(policy);
  if (session->follower != nullptr) session->follower->parse_ended(*cur_config);
  return result;
}

void Session::leaving(long long from, long long to) {
  // The syntax errors whose words need this text first, while it is held
  // as it was when they were met.
  complete_syntax_errors(*this, to + kMargin);
  line_before.leaving(text, from, to);
  const auto soon = [&](long long at) { return at >= from && at < to + kMargin; };
  // A span with any byte about to leave (the text of one may still grow).
  const auto span = [&](TextSpan s) {
    if (s.begin < to + kMargin && s.end >= from) placing.span(s.begin, s.end);
  };
  places.spans(span);
  traps.spans(span);
  strays.spans(span);
  repeats.spans(span);
  std::erase_if(blocks_closed, [&](TextSpan s) {
    span(s);
    return s.begin < to + kMargin;
  });
  std::erase_if(follower_kept, [&](long long at) {
    if (!soon(at) && at >= from) return false;
    placing.offset(at);
    return true;
  });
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
  // The quotes that may have opened a string read later: the last of the
  // bytes leaving, and those known open.
  for (const long long quote : {text.opening_quote_before(to + kMargin), text.opening_quote(), quote.open_at()})
    if (soon(quote)) placing.span(quote, quote + 1);
  // The quote a syntax error not yet completed names as its cause.
  for (const PendingSyntax &p : pending_syntax)
    if (soon(p.error.quote_at)) placing.span(p.error.quote_at, p.error.quote_at + 1);
  if (quote_carried_in && from == 0) placing.span(0, 0);
  note_diagnostics(from, to + kMargin);
  forget_stale_notes();
}

void Session::note_held() {
  for (const long long at : follower_kept) placing.offset(at);
  if (follower != nullptr) {
    const auto offset = [&](long long at) { placing.offset(at); };
    follower->offsets(false, offset);
    follower->offsets(true, offset);
  }
  for (const long long quote : {text.opening_quote(), quote.open_at()})
    if (quote >= 0) placing.span(quote, quote + 1);
  if (quote_carried_in) placing.span(0, 0);
}

// Each place a diagnostic is shown with: its own, its fix's, and those of
// the places it speaks of in this file.
template <class Visit>
void diagnostic_spans(const Diagnostic &d, Visit visit) {
  if (d.begin >= 0) visit(TextSpan{d.begin, d.end});
  if (d.fix.begin >= 0) visit(TextSpan{d.fix.begin, d.fix.end});
  for (const Related &r : d.related)
    if (r.file.empty() && r.begin >= 0) visit(TextSpan{r.begin, r.end});
}

void Session::note_diagnostics(long long from, long long to) {
  const auto span = [&](TextSpan s) {
    if (s.begin < to && s.end >= from) placing.span(s.begin, s.end);
  };
  for (const Collector *c : {&file.diagnostics, &found_on_errors})
    for (const Diagnostic &d : c->kept()) diagnostic_spans(d, span);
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
  strays.spans(span);
  repeats.spans(span);
  repeats.blocks(span);
  for (const Collector *c : {&file.diagnostics, &found_on_errors})
    for (const Diagnostic &d : c->kept()) diagnostic_spans(d, span);
  const TextSpan *stack = nullptr;
  for (int i = 0, n = parse_span_stack(&stack); i < n; ++i) {
    kept.push_back(stack[i].begin);
    kept.push_back(stack[i].end);
  }
  if (follower != nullptr) follower->kept_offsets([&](long long at) { kept.push_back(at); });
  for (const long long quote : {text.opening_quote(), quote.open_at()}) span({quote, quote + 1});
  for (const PendingSyntax &p : pending_syntax) span({p.error.quote_at, p.error.quote_at + 1});
  span({0, 0});
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  file.text.keep_only(kept);
  notes_kept = file.text.notes();
}

// The effects' notices say nothing about problems.
void no_notice(const char *) {}

const ReadPolicy kCheckerPolicy = {
    checker_report, no_notice, token_span, checker_reduced, true, checker_repair, parse_checked};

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

// The words that need more than the token they are said at, before the
// text leaves.
void complete_words(Session &s) {
  complete_syntax_errors(s, -1);
  s.strays.complete();
}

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
  complete_words(s);
  s.note_diagnostics(0, end + 1);
  s.placing.finish();
  s.file.text.note_end(end);
  s.file.diagnostics.sort();
  if (!ends_file && fatal_handler != nullptr) fatal_handler(s.file);
  if (s.after_fatal != nullptr) std::longjmp(*s.after_fatal, 1);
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
  // A file known to be larger than the limit is not read at all, nor one
  // that holds no text.
  struct stat st;
  const bool found = stat(file.opened().c_str(), &st) == 0;
  const char *kind = found ? textless_kind(st.st_mode) : nullptr;
  if (kind != nullptr) {
    file.diagnostics.add(Code::unreadable_file, -1, -1,
                         std::string("cannot read the file: it is ") + kind + ", not a configuration file");
    return nullptr;
  }
  regular_file = found && S_ISREG(st.st_mode);
  if (regular_file && static_cast<unsigned long long>(st.st_size) > max_input()) {
    file.diagnostics.add(Code::unreadable_file, -1, -1, "cannot read the file: it " + over_max_input());
    return nullptr;
  }
  FILE *fp = open_text_file(file.opened().c_str());
  if (fp == nullptr)
    file.diagnostics.add(Code::unreadable_file, -1, -1, std::string("cannot open the file: ") + std::strerror(errno));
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
void report_quote_open_at_end(Session &s) {
  Related carried;
  const long long quote = s.text.opening_quote();
  const bool opened_here = quote >= 0;
  const bool from_before = !opened_here && s.quote.carried(carried);
  ProblemReport p = describe_open_quote(opened_here ? OpenQuote::at_end : OpenQuote::carried_in);
  const TextSpan at = opened_here ? TextSpan{quote, quote + 1} : TextSpan{0, 0};
  const long kept = add(p.code, at, std::move(p.message), std::move(p.hint));
  if (kept >= 0 && from_before) s.file.diagnostics.kept_at(kept).related.push_back(std::move(carried));
}

// The file holds no statement: what validation says of the defaults
// follows from that.
void report_empty(const Session &s) {
  const long long size = s.text.size();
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

void read_file(CheckedFile &file, SimConfig &record, Follower *follower) {
  if (file.text_as_read != nullptr && !file.text.whole()) file.text = SourceText::over(*file.text_as_read);
  bool regular_file;
  FILE *source = open_source(file, regular_file);
  if (source == nullptr) {
    file.unreadable = true;
    return;
  }
  Holding holding;
  holding.statement_held = statement_held;
  ScannedText text(source, file.text_as_read != nullptr ? ~0ULL : max_input(), &holding, text_window,
                   text_most_read);
  holding.text = &text;
  if (text.stream() == nullptr) {
    file.diagnostics.add(Code::unreadable_file, -1, -1, std::string("cannot read the file: ") + std::strerror(errno));
    file.unreadable = true;
    return;
  }
  Session s(file, text, holding, follower);
  s.regular_file = regular_file;
  text.watch(&s);
  // Where each diagnostic kept stands is noted as it is kept.
  struct Placed {
    Collector &a, &b;
    Placed(Collector &x, Collector &y, Collector::Placer *p) : a(x), b(y) {
      a.set_placer(p);
      b.set_placer(p);
    }
    ~Placed() {
      a.set_placer(nullptr);
      b.set_placer(nullptr);
    }
  } placed{file.diagnostics, s.found_on_errors, &s.placing};
  Installed installed(s);
  s.quote.file_begins(scan_in_quote());
  s.quote_carried_in = scan_in_quote();
  // The record this function filled last comes back to its defaults from
  // what that reading wrote; any other from cleared bytes.
  static const SimConfig *filled = nullptr;
  const bool reread = &record == filled;
  if (!reread) {
    std::memset(&record, 0, sizeof record);
    filled = &record;
  }
  int result = 0;
  if (!read_unless_fatal(s, record, text.stream(), reread, result)) {
    filled = nullptr;  // the reading stopped halfway: cleared afresh next time
    return;
  }
  s.traps.finish();
  const bool empty = s.reading_errors == 0 && !s.places.any();
  if (empty) report_empty(s);
  // Validation on what was read, also past syntax errors, which end the
  // converter's reading before it.
  if (result == READ_PARSE_FAILED) {
    cur_config = &record;
    derive_config();
    check_config();
  }
  if (scan_in_quote() && !s.quote.said()) report_quote_open_at_end(s);
  file.converts = result == 0 && s.reading_errors == 0;
  // The notes of a file that converts; on a file with errors, what they
  // would be once the errors are fixed.
  const bool noted = !empty && (file.converts || s.reading_errors > 0);
  Collector &notes = s.found_on_errors;
  if (noted) note_file(record, file.name, s.places, notes);
  if (noted && may_be_saturated(record, s.places)) {
    // The statements' texts as they were read: each slot holds the last.
    const auto held = [&s](TextSpan at) {
      const bool nphotons = at.begin == s.places.statement(production::nphotons).begin;
      return s.held_at_limit[held_slot(nphotons ? production::nphotons : production::seed)];
    };
    note_saturated(record, s.places, held, notes);
  }
  complete_words(s);
  for (int kind : {grammar::tissue_block, grammar::source_block, grammar::detector_block})
    if (s.traps.unclosed_opening(kind).begin >= 0) s.on_errors.block_unclosed(kind, s.traps.unclosed_opening(kind));
  s.on_errors.hand_over(s.found_on_errors, file.diagnostics, s.reading_errors > 0);
  // The places of all that the diagnostics and records keep, where the
  // window still holds them; the rest were noted as they left it.
  s.note_held();
  s.note_diagnostics(0, text.size() + 1);
  s.placing.finish();
  file.text.note_end(text.size());
  s.quote.file_ends(scan_in_quote(), text, file.text, file.name);
}

}  // namespace

void set_text_window(std::size_t bytes, std::size_t most_read, long long held) {
  text_window = bytes;
  text_most_read = most_read;
  statement_held = held;
}

void set_fatal_handler(void (*handler)(const CheckedFile &)) { fatal_handler = handler; }

void complete_reading_in_progress() {
  if (session == nullptr) return;
  Session &s = *session;
  try {
    complete_words(s);
    s.note_diagnostics(0, s.text.size() + 1);
    s.placing.finish();
    s.file.text.note_end(s.text.size());
  } catch (const std::bad_alloc &) {
    s.pending_syntax.clear();
  }
  // What memory ran out on the way to (its words, its place) is not shown.
  Collector &found = s.file.diagnostics;
  for (std::size_t i = 0; i < found.kept().size(); ++i) {
    const Diagnostic &d = found.kept()[i];
    if (d.message.empty() || (d.begin >= 0 && s.file.text.place(d.begin).line <= 0))
      found.withdraw(static_cast<long>(i));
  }
}

void check_file(CheckedFile &file, SimConfig &record, Follower *follower) {
  read_file(file, record, follower);
  file.diagnostics.sort();
}
