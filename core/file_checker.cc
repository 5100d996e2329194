#include "core/file_checker.h"

#include <cstdlib>

#include "checker/reading/reading.h"

namespace lumen {

namespace {

// The checker that reads now, for the scanner's fatal handler.
const FileChecker *reading = nullptr;

SimConfig &program_record() {
  static SimConfig record;  // large: kept off the stack
  return record;
}

}  // namespace

FileChecker::FileChecker(const ReportOptions &report, CheckForm form, const TextStyle &style, bool effective,
                         std::FILE *out)
    : report_(report),
      form_(form),
      style_(style),
      effective_(effective),
      out_(out),
      record_(program_record()),
      effective_run_(record_) {
  set_fatal_handler(end_at_fatal);
}

FileChecker::~FileChecker() { set_fatal_handler(nullptr); }

void FileChecker::render(const CheckedFile &file) const {
  if (form_ == CheckForm::json)
    render_json(file, out_);
  else
    render_text(file, style_, out_);
}

// A fatal error of the scanner: what was found so far, then status 2.
void FileChecker::end_at_fatal(const CheckedFile &file) {
  reading->render(file);
  std::fflush(reading->out_);
  std::_Exit(kCheckUnreadable);
}

int FileChecker::check(const char *name) { return check(name, name); }

int FileChecker::unreadable(const std::string &name, const std::string &why) {
  CheckedFile file(name, report_);
  file.diagnostics.add(Code::unreadable_file, -1, -1, why);
  file.unreadable = true;
  render(file);
  return kCheckUnreadable;
}

int FileChecker::check(const std::string &name, const std::string &path) {
  static const ReductionObserver kNoObserver;
  CheckedFile file(name, report_);
  if (path != name) file.path = path;
  reading = this;
  check_file(file, record_, effective_ ? effective_run_.next_file() : kNoObserver);
  reading = nullptr;
  render(file);
  if (effective_) effective_run_.file_read(file);
  if (file.unreadable) return kCheckUnreadable;
  return file.diagnostics.has_error() ? kCheckErrors : kCheckClean;
}

}  // namespace lumen
