// lumencheck's diagnostics of one configuration text, and its effective
// record, kept as values.
#include <new>
#include <string>

#include "checker/diagnostics/codes.h"
#include "checker/effective/effective_run.h"
#include "checker/reading/reading.h"
#include "checker/forms/render.h"
#include "checker/forms/summary.h"
#include "core/clean_state.h"
#include "core/lumen.h"
#include "core/memory_streams.h"
#include "core/read_text.h"
#include "core/text_as_read.h"

namespace lumen {

namespace {

// lumencheck's exit statuses for one file.
constexpr int kUnreadableStatus = kStatusInternal;

// The record every text is read into: large, kept off the stack, and
// given back its defaults from what the reading before wrote.
SimConfig &core_record() {
  static SimConfig record;
  return record;
}

ReportOptions report_options(const CheckOptions &options) {
  ReportOptions r;
  r.warnings_are_errors = options.warnings_are_errors;
  r.ignored.insert(options.ignored.begin(), options.ignored.end());
  return r;
}

lumen::Severity severity_of(::Severity s) {
  switch (s) {
    case ::Severity::error: return Severity::error;
    case ::Severity::warning: return Severity::warning;
    case ::Severity::note: break;
  }
  return Severity::note;
}

Place place_of(const CheckedFile &file, const TextAsRead &text, long long at) {
  if (at < 0) return {};
  const SourceText::Place p = file.text.place(at);
  return {static_cast<int>(p.line), static_cast<int>(p.column), text.given_offset(at)};
}

lumen::Diagnostic value_of(const CheckedFile &file, const TextAsRead &text, const ::Diagnostic &d) {
  lumen::Diagnostic v;
  v.file = file.name;
  v.severity = severity_of(d.severity);
  v.code = d.code;
  v.message = std::string(d.message.view());
  v.hint = d.hint;
  v.rests_on_errors = d.rests_on_errors;
  if (d.begin >= 0) {
    v.begin = place_of(file, text, d.begin);
    v.end = place_of(file, text, d.end > d.begin ? d.end : d.begin + 1);
    v.end_column = static_cast<int>(end_column(file.text, d));
  }
  if (d.fix.begin >= 0)
    v.fixes.push_back({place_of(file, text, d.fix.begin), place_of(file, text, d.fix.end), d.fix.text});
  // A place in another file has no offsets here: the core reads one text.
  for (const ::Related &r : d.related)
    if (r.file.empty() && r.begin >= 0)
      v.related.push_back({place_of(file, text, r.begin), place_of(file, text, r.end > r.begin ? r.end : r.begin + 1),
                           r.message});
  return v;
}

// The forms lumencheck prints, with no terminal to show source lines on.
void print_forms(const CheckedFile &file, const CheckOptions &options, CheckResult &r) {
  if (options.text_form) {
    OutputText out;
    if (out.stream() == nullptr) throw std::bad_alloc();
    render_text(file, TextStyle{}, out.stream());
    r.text = out.text();
  }
  if (options.json_form) {
    OutputText out;
    if (out.stream() == nullptr) throw std::bad_alloc();
    render_json(file, out.stream());
    r.json = out.text();
  }
}

// Reads `given` as lumencheck reads a file named `name`; `follower`
// follows the statements, `done` sees the file read.
template <class Done>
CheckResult check_text(std::string_view given, std::string_view name, const CheckOptions &options,
                       Follower *follower, Done done) {
  const TextAsRead text(given);
  const ReportOptions report = report_options(options);
  CheckedFile file{std::string(name), report};
  file.text_as_read = &text.text();
  {
    // A fatal error of the scanner ends the file's reading, not the process.
    struct Returns {
      Returns() { set_fatal_handler([](const CheckedFile &) {}); }
      ~Returns() { set_fatal_handler(nullptr); }
    } returns;
    check_file(file, core_record(), follower);
  }
  CheckResult r;
  for (const ::Diagnostic &d : file.diagnostics.kept()) r.diagnostics.push_back(value_of(file, text, d));
  if (file.diagnostics.left_out() > 0) r.diagnostics.push_back(value_of(file, text, left_out_note(file.diagnostics)));
  r.has_error = file.diagnostics.has_error();
  r.converts = file.converts;
  r.status = file.unreadable ? kUnreadableStatus : r.has_error ? kStatusFailed : kStatusOk;
  print_forms(file, options, r);
  done(file);
  return r;
}

CheckResult unreadable(std::string_view name, const char *where) {
  CheckResult r;
  lumen::Diagnostic d;
  d.file = std::string(name);
  d.code = "scanner-failure";
  d.message = out_of_memory_message(where);
  d.message.pop_back();
  r.diagnostics.push_back(std::move(d));
  r.has_error = true;
  r.status = kUnreadableStatus;
  return r;
}

}  // namespace

bool code_severity(std::string_view code, Severity &severity) {
  const CodeInfo *info = find_code(std::string(code).c_str());
  if (info == nullptr) return false;
  severity = severity_of(info->severity);
  return true;
}

CheckResult check(std::string_view text, std::string_view name, const CheckOptions &options) {
  try {
    CleanReading clean;
    return check_text(text, name, options, nullptr, [](const CheckedFile &) {});
  } catch (const std::bad_alloc &) {
    return unreadable(name, "check()");
  }
}

EffectiveResult effective(std::string_view text, std::string_view name) {
  try {
    CleanReading clean;
    EffectiveResult r;
    EffectiveRun run(core_record(), false);
    r.diagnostics = check_text(text, name, {}, run.next_file(), [&run](const CheckedFile &file) { run.file_read(file); });
    r.converts = r.diagnostics.converts;
    r.json = run.output();
    return r;
  } catch (const std::bad_alloc &) {
    EffectiveResult r;
    r.diagnostics = unreadable(name, "effective()");
    return r;
  }
}

}  // namespace lumen
