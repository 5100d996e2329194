#include "core/file_checker.h"

#include <cstdlib>
#include <new>

#include "checker/reading/reading.h"

namespace lumen {

namespace {

// The checker that reads now and its file, for the scanner's fatal handler
// and for memory running out.
FileChecker *reading = nullptr;
CheckedFile *reading_file = nullptr;

// Memory kept back to report that memory ran out: given back first.
constexpr std::size_t kReserve = 1 << 20;
char *reserve = nullptr;

SimConfig &program_record() {
  static SimConfig record;  // large: kept off the stack
  return record;
}

}  // namespace

FileChecker::FileChecker(const ReportOptions &report, CheckForm form, const TextStyle &style, bool effective,
                         bool several_files, std::FILE *out)
    : report_(report),
      form_(form),
      style_(style),
      effective_(effective),
      out_(out),
      record_(program_record()),
      effective_run_(record_, several_files, effective ? stdout : nullptr) {
  set_fatal_handler(end_at_fatal);
}

FileChecker::~FileChecker() { set_fatal_handler(nullptr); }

void FileChecker::render(const CheckedFile &file) const {
  if (form_ == CheckForm::json)
    render_json(file, out_);
  else
    render_text(file, style_, out_);
}

// What was found so far, then status 2; the records written stay whole.
void FileChecker::end_now(CheckedFile &file) {
  render(file);
  std::fflush(out_);
  if (effective_) {
    effective_run_.finish();
    std::fflush(stdout);
  }
  std::_Exit(kCheckUnreadable);
}

void FileChecker::end_at_fatal(const CheckedFile &) { reading->end_now(*reading_file); }

// In the chosen form, naming the file being read, as every other problem.
void FileChecker::out_of_memory() {
  delete[] reserve;
  reserve = nullptr;
  std::set_new_handler(nullptr);  // failing again ends the process as the C++ runtime does
  if (reading == nullptr || reading_file == nullptr) {
    std::fputs("out of dynamic memory in main()\n", stderr);
    std::_Exit(kCheckUnreadable);
  }
  CheckedFile &file = *reading_file;
  complete_reading_in_progress();
  file.diagnostics.add(Code::scanner_failure, -1, -1, "out of dynamic memory in main()");
  file.diagnostics.sort();
  reading->end_now(file);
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
  CheckedFile file(name, report_);
  if (path != name) file.path = path;
  file.source_lines = style_.source_lines;
  reading = this;
  reading_file = &file;
  if (reserve == nullptr) reserve = new (std::nothrow) char[kReserve];
  std::new_handler outer = std::set_new_handler(out_of_memory);
  check_file(file, record_, effective_ ? effective_run_.next_file() : nullptr);
  render(file);
  if (effective_) effective_run_.file_read(file);
  std::set_new_handler(outer);
  reading = nullptr;
  reading_file = nullptr;
  if (file.unreadable) return kCheckUnreadable;
  return file.diagnostics.has_error() ? kCheckErrors : kCheckClean;
}

}  // namespace lumen
