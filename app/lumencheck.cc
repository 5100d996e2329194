// lumencheck: every problem of configuration files in one run, located and
// explained, as text lines or JSON lines.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/file_arguments.h"
#include "app/stdout_check.h"
#include "checker/diagnostics/codes.h"
#include "core/file_checker.h"
#include "core/lumen.h"
#include "core/version.h"
#include "format/replace_file.h"
#include "output/shown_name.h"
#include "reader/input_limit.h"
#include "reader/out_of_memory.h"

namespace {

constexpr int kClean = lumen::kCheckClean;
constexpr int kErrors = lumen::kCheckErrors;
constexpr int kUnreadable = lumen::kCheckUnreadable;
constexpr int kGoOn = -1;  // the command line is sound: check
constexpr const char *kProgramName = "lumencheck";

struct Options {
  lumen::CheckForm format = lumen::CheckForm::text;
  ReportOptions report;
  // The record of each file that converts as JSON on standard output; the
  // diagnostics then go to standard error.
  bool effective = false;
  // Apply every fix the hints propose to each file, in place.
  bool fix = false;
  std::vector<const char *> files;
  // -r: a directory's subdirectories too.
  bool recursive = false;
};

void print_usage(std::FILE *to, const char *program) {
  std::fprintf(to,
               "usage: %s [options] FILE...\n"
               "Reports every problem of each configuration file; - reads standard input, a directory\n"
               "stands for the *.cfg files in it.\n"
               "  --format=text|json  text lines (default) or one JSON object per diagnostic\n"
               "  -W error            count warnings as errors\n"
               "  --ignore CODE,...   leave out warnings and notes of these codes\n"
               "  -r                  with a directory, the *.cfg files of its subdirectories too\n"
               "  --list-codes        every code with its severity\n"
               "  --effective         the record each file converts to, as JSON, with where each\n"
               "                      value came from; diagnostics go to standard error\n"
               "  --max-input SIZE    refuse a file larger than SIZE bytes (K, M, G: KiB, MiB,\n"
               "                      GiB; default 1G)\n"
               "  --fix               apply the fix each hint proposes, in place, say what changed,\n"
               "                      then report what is left\n"
               "  -h, --help          this text\n"
               "  --version           the name and version\n"
               "Exit status: 0 no errors, 1 errors, 2 a file could not be read or a bad command line.\n",
               program);
}

bool parse_format(const char *value, lumen::CheckForm &format) {
  if (std::strcmp(value, "text") == 0) format = lumen::CheckForm::text;
  else if (std::strcmp(value, "json") == 0) format = lumen::CheckForm::json;
  else return false;
  return true;
}

// Each code of a comma-separated list.  Result: empty, or what is wrong
// with the first code that cannot be ignored.  An error is never ignored:
// a file that does not convert must not pass.
std::string parse_ignored(const std::string &list, std::set<std::string, std::less<>> &ignored) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string code = list.substr(start, comma - start);
    if (!code.empty()) {
      const CodeInfo *info = find_code(code.c_str());
      if (info == nullptr) return "unknown code '" + code + "' (--list-codes lists the codes)";
      if (info->severity == Severity::error)
        return "'" + code + "' is an error and cannot be ignored; only warnings and notes can " +
               "(--list-codes gives each code's severity)";
      ignored.insert(code);
    }
    start = comma + 1;
  }
  return {};
}

// Result: an exit status, or kGoOn when `options` holds what to check.
int parse_command_line(int argc, char **argv, Options &options) {
  const char *program = argc > 0 && argv[0] != nullptr ? argv[0] : kProgramName;
  auto wrong = [&](const std::string &message) {
    // The message may quote an argument: its control characters are escaped.
    std::fprintf(stderr, "%s: %s\n", program, shown_name(message).c_str());
    print_usage(stderr, program);
    return kUnreadable;
  };
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(argv[i]);
      continue;
    }
    // The value of an option, given as "--opt=value" or as the next argument.
    auto value = [&](const std::string &name, std::string &out) {
      if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
        out = arg.substr(name.size() + 1);
        return true;
      }
      if (arg == name && i + 1 < argc) {
        out = argv[++i];
        return true;
      }
      return false;
    };
    std::string v;
    if (arg == "--") {
      options_end = true;
    } else if (arg == "-h" || arg == "--help") {
      print_usage(stdout, program);
      return check_stdout(kClean) != kClean ? kUnreadable : kClean;
    } else if (arg == "--version") {
      std::printf("lumencheck %s\n", kToolsetVersion);
      return check_stdout(kClean) != kClean ? kUnreadable : kClean;
    } else if (arg == "--list-codes") {
      for (const CodeInfo &info : kCodes) std::printf("%s %s\n", info.name, severity_name(info.severity));
      return check_stdout(kClean) != kClean ? kUnreadable : kClean;
    } else if (arg == "--format" || arg.rfind("--format=", 0) == 0) {
      if (!value("--format", v)) return wrong("'--format' needs a value: text or json");
      if (!parse_format(v.c_str(), options.format)) return wrong("unknown format '" + v + "': give text or json");
    } else if (arg == "--max-input" || arg.rfind("--max-input=", 0) == 0) {
      unsigned long long bytes = 0;
      if (!value("--max-input", v) || !parse_max_input(v.c_str(), bytes))
        return wrong(std::string("'--max-input' takes ") + MAX_INPUT_VALUES);
      set_max_input(bytes);
    } else if (arg == "--effective") {
      options.effective = true;
    } else if (arg == "--fix") {
      options.fix = true;
    } else if (arg == "-r" || arg == "--recursive") {
      options.recursive = true;
    } else if (arg == "-W" || arg == "-Werror") {
      if (arg == "-W" && (i + 1 >= argc || std::strcmp(argv[++i], "error") != 0))
        return wrong("'-W' takes one value: error");
      options.report.warnings_are_errors = true;
    } else if (arg == "--ignore" || arg.rfind("--ignore=", 0) == 0) {
      if (!value("--ignore", v)) return wrong("'--ignore' needs a list of codes, such as stray-character");
      const std::string refused = parse_ignored(v, options.report.ignored);
      if (!refused.empty()) return wrong(refused);
    } else {
      return wrong("unknown option '" + arg + "'");
    }
  }
  if (options.files.empty()) return wrong("no configuration file");
  if (options.fix && options.effective) return wrong("'--fix' and '--effective' do not go together");
  return kGoOn;
}

// The fixes of one round, in the order of the text, none overlapping one
// before it.
struct Change {
  lumen::Edit edit;
  std::string code;
};

std::vector<Change> fixes_of(const lumen::CheckResult &r) {
  std::vector<Change> all;
  for (const lumen::Diagnostic &d : r.diagnostics)
    for (const lumen::Edit &e : d.fixes) all.push_back({e, d.code});
  std::stable_sort(all.begin(), all.end(),
                   [](const Change &a, const Change &b) { return a.edit.begin.offset < b.edit.begin.offset; });
  std::vector<Change> kept;
  for (Change &c : all)
    if (kept.empty() || c.edit.begin.offset >= kept.back().edit.end.offset) kept.push_back(std::move(c));
  return kept;
}

// Applies the fixes to the file `name`, round after round (a fix may let
// the reading go on to a problem it could not see before), and says what
// changed.  The file is replaced only when it was read whole, and only
// all at once.  Result: false when it could not be read or written.
bool fix_file(const char *name, const ReportOptions &report) {
  std::string text, error;
  if (!layout::read_whole_file(name, text, error)) {
    std::fprintf(stderr, "%s: %s: %s; nothing changed\n", kProgramName, shown_name(name).c_str(), error.c_str());
    return false;
  }
  lumen::CheckOptions options;
  options.warnings_are_errors = report.warnings_are_errors;
  options.ignored.assign(report.ignored.begin(), report.ignored.end());
  constexpr int kRounds = 8;
  std::string said;
  int changes = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::vector<Change> fixes = fixes_of(lumen::check(text, name, options));
    if (fixes.empty()) break;
    std::string fixed;
    std::size_t from = 0;
    for (const Change &c : fixes) {
      const std::size_t begin = static_cast<std::size_t>(c.edit.begin.offset), end = static_cast<std::size_t>(c.edit.end.offset);
      const std::string old = text.substr(begin, end - begin);
      said += shown_name(name) + ":" + std::to_string(c.edit.begin.line) + ":" + std::to_string(c.edit.begin.column) +
              ": fixed: " + (old.empty() ? "added `" + c.edit.text + "`"
                             : c.edit.text.find_first_not_of(' ') == std::string::npos ? "removed `" + old + "`"
                                                                            : "wrote `" + c.edit.text + "` for `" + old + "`") +
              " [" + c.code + "]\n";
      fixed.append(text, from, begin - from).append(c.edit.text);
      from = end;
      ++changes;
    }
    fixed.append(text, from, std::string::npos);
    text = std::move(fixed);
  }
  if (changes == 0) {
    std::printf("%s: nothing to fix\n", shown_name(name).c_str());
    return true;
  }
  if (!layout::replace_file(name, text, error)) {
    std::fprintf(stderr, "%s: %s: %s; nothing changed\n", kProgramName, shown_name(name).c_str(), error.c_str());
    return false;
  }
  std::fputs(said.c_str(), stdout);
  return true;
}

// Colour unless NO_COLOR has a value (empty counts as unset), or the
// terminal is one that shows no escape sequences.
bool wants_colour() {
  const char *no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && no_colour[0] != '\0') return false;
  const char *term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

int run(int argc, char **argv) {
  Options options;
  const int status = parse_command_line(argc, argv, options);
  if (status != kGoOn) return status;
  // With --effective standard output holds the records alone.
  std::FILE *diagnostics_out = options.effective ? stderr : stdout;
  const bool terminal = isatty(fileno(diagnostics_out)) != 0;
  TextStyle style;
  style.source_lines = terminal;
  style.colour = terminal && wants_colour();

  int result = kClean;
  const FileArguments arguments = expand_file_arguments(options.files, options.recursive);
  lumen::FileChecker checker(options.report, options.format, style, options.effective, arguments.files.size() > 1,
                             diagnostics_out);
  for (const std::string &directory : arguments.empty_directories)
    std::fprintf(stderr, "%s: %s: no .cfg file in this directory%s\n", kProgramName, shown_name(directory).c_str(),
                 options.recursive ? " or below it" : " (-r looks below it too)");
  for (const FileArgument &file : arguments.files) {
    if (options.fix && file.name == kStandardInputName) {
      std::fprintf(stderr, "%s: %s: standard input cannot be fixed in place; nothing changed\n", kProgramName,
                   file.name.c_str());
      result = kUnreadable;
      continue;
    }
    if (options.fix && file.error.empty() && !fix_file(file.path.c_str(), options.report)) {
      result = kUnreadable;
      continue;
    }
    const int file_status = file.error.empty() ? checker.check(file.name, file.path)
                                               : checker.unreadable(file.name, file.error);
    if (file_status == kUnreadable) result = kUnreadable;
    else if (file_status == kErrors && result == kClean) result = kErrors;
  }
  checker.finish();
  if (checker.effective_write_error() != 0) stdout_write_failed(checker.effective_write_error());
  // Diagnostics that did not reach standard output are an internal failure.
  return check_stdout(kClean) != kClean ? kUnreadable : result;
}

}  // namespace

int main(int argc, char **argv) {
  handle_out_of_memory("main()");
  // A file-size limit reached is a write error, reported, its partial file removed.
  std::signal(SIGXFSZ, SIG_IGN);
  return run(argc, argv);
}
