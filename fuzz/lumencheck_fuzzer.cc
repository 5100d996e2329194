// lumencheck over several files in a row, as one run reads them: the text
// form or the JSON form, and the effective record. Checked: a file has an
// error exactly when the converter's reading of it fails (up to the first
// that fails, where lumenprep stops); every JSON line of diagnostics and
// every effective record has the shape its schema gives; a file that
// converts is the converter's record, and each origin points at a statement.
//
// Input: one byte of mode (bit 0: JSON form; bits 1, 2: source lines and
// colour in the text form), then the files, separated by kSeparator.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/read_config.h"
#include "app/text_stream.h"
#include "checker/codes.h"
#include "checker/effective_run.h"
#include "checker/reading.h"
#include "checker/render.h"
#include "fuzz/effective_shape.h"
#include "fuzz/exit_trap.h"
#include "fuzz/scanner_start.h"
#include "model/sim_config.h"

namespace {

using json = nlohmann::json;

constexpr std::string_view kSeparator = "\n@file\n";
constexpr std::size_t kMaxFiles = 4;
constexpr int kRejectedStatus = 1;  // syntax error, rejected source or detector

// `detail` is called only on a failure: the checks run for every input.
template <class Detail>
void require(bool ok, const char *what, Detail detail) {
  if (ok) return;
  std::fprintf(stderr, "lumencheck breaks: %s %s\n", what, std::string(detail()).c_str());
  std::abort();
}
void require(bool ok, const char *what) {
  require(ok, what, [] { return ""; });
}

char folder_name[] = "/tmp/lumencheck-fuzz-XXXXXX";

void remove_folder() {
  for (std::size_t i = 0; i < kMaxFiles; ++i)
    std::remove((std::string(folder_name) + "/f" + std::to_string(i) + ".cfg").c_str());
  rmdir(folder_name);
}

// A folder of its own for the files of the inputs, removed at the end.
const char *folder() {
  static const char *name = [] {
    require(mkdtemp(folder_name) != nullptr, "no temporary folder");
    std::atexit(remove_folder);
    return folder_name;
  }();
  return name;
}

std::vector<std::string> write_files(std::string_view data) {
  std::vector<std::string> names;
  while (names.size() < kMaxFiles) {
    const std::size_t end = names.size() + 1 == kMaxFiles ? data.npos : data.find(kSeparator);
    const std::string name = std::string(folder()) + "/f" + std::to_string(names.size()) + ".cfg";
    FILE *f = std::fopen(name.c_str(), "wb");
    require(f != nullptr, "cannot write", [&] { return name; });
    const std::string_view part = data.substr(0, end);
    require(std::fwrite(part.data(), 1, part.size(), f) == part.size() && std::fclose(f) == 0, "cannot write",
            [&] { return name; });
    names.push_back(name);
    if (end == data.npos) break;
    data.remove_prefix(end + kSeparator.size());
  }
  return names;
}

// The converter reads the files one after the other, as lumenprep does, and
// stops at the first that fails. Result: the record of each file read until
// then, null for the one that failed.
std::vector<std::unique_ptr<SimConfig>> convert(const std::vector<std::string> &names) {
  std::vector<std::unique_ptr<SimConfig>> records;
  for (const std::string &name : names) {
    FILE *f = open_text_file(name.c_str());
    require(f != nullptr, "cannot read", [&] { return name; });
    auto record = std::make_unique<SimConfig>();
    std::memset(record.get(), 0, sizeof *record);
    SimConfig *into = record.get();
    int result = 0;
    const int status = exit_trap::run([f, into, &result] { result = read_config(into, f); });
    std::fclose(f);
    require(status == exit_trap::kReturned || status == kRejectedStatus, "converter status",
            [&] { return std::to_string(status); });
    const bool converts = status == exit_trap::kReturned && result == 0;
    records.push_back(converts ? std::move(record) : nullptr);
    if (!converts) break;
  }
  return records;
}

std::string rendered(const CheckedFile &file, uint8_t mode) {
  char *text = nullptr;
  std::size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  require(out != nullptr, "no memory stream");
  if (mode & 1)
    render_json(file, out);
  else
    render_text(file, TextStyle{(mode & 2) != 0, (mode & 4) != 0}, out);
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

bool place_or_null(const json &d, const char *key, long long least) {
  return d.contains(key) && (d[key].is_null() || (d[key].is_number_integer() && d[key].get<long long>() >= least));
}

// The shape docs/diagnostics.schema.json gives one line of the JSON form.
void check_diagnostic_lines(const std::string &lines, const std::string &name) {
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find('\n', start);
    require(end != lines.npos, "a JSON line without its newline");
    const json d = json::parse(lines.substr(start, end - start), nullptr, false);
    require(d.is_object(), "a line that is not a JSON object");
    require(d.value("file", "") == name, "diagnostic file");
    require(place_or_null(d, "line", 1) && place_or_null(d, "column", 1) && place_or_null(d, "end_column", 2),
            "diagnostic place");
    const std::string severity = d.value("severity", "");
    require(severity == "error" || severity == "warning" || severity == "note", "diagnostic severity");
    require(d.contains("code") && d["code"].is_string() && find_code(d["code"].get<std::string>().c_str()),
            "diagnostic code");
    require(d.contains("message") && d["message"].is_string() && !d["message"].get<std::string>().empty(),
            "diagnostic message");
    require(d.contains("hint") && d["hint"].is_string(), "diagnostic hint");
    for (const auto &item : d.items()) {
      static const char *const kKeys[] = {"file", "line", "column", "end_column", "severity",
                                          "code", "message", "hint", "left_out"};
      bool known = false;
      for (const char *k : kKeys) known = known || item.key() == k;
      require(known, "diagnostic key", [&] { return item.key(); });
    }
    start = end + 1;
  }
}

// The byte at a line and column of the text, counted from 1.
int byte_at(const std::string &text, long long line, long long column) {
  std::size_t at = 0;
  for (long long l = 1; l < line; ++l) {
    at = text.find('\n', at);
    if (at == text.npos) return -1;
    ++at;
  }
  at += static_cast<std::size_t>(column - 1);
  return at < text.size() ? static_cast<unsigned char>(text[at]) : -1;
}

// Every value set by a statement points at the statement's first word;
// every entry at the closing brace that registered it.
void check_origins(const json &v, const std::string &text, bool entry) {
  if (v.is_object()) {
    if (v.value("from", "") == "file") {
      const int b = byte_at(text, v["line"].get<long long>(), v["column"].get<long long>());
      require(entry ? b == '}' : (b >= 0 && std::isalpha(b)), "an origin that is not a statement:",
              [&] { return v.dump(); });
    }
    for (const auto &item : v.items())
      check_origins(item.value(), text, item.key() == "tissues" || item.key() == "sources" ||
                                            item.key() == "detectors");
  } else if (v.is_array()) {
    for (const json &item : v) check_origins(item, text, entry);
  }
}

SimConfig record;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::vector<std::string> names = write_files({reinterpret_cast<const char *>(data) + 1, size - 1});

  fuzz_input::start_from_initial();
  const std::vector<std::unique_ptr<SimConfig>> converted = convert(names);

  fuzz_input::start_from_initial();
  static const ReportOptions kDefaults;
  EffectiveRun effective(record);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < names.size(); ++i) {
    CheckedFile file(names[i], kDefaults);
    check_file(file, record, effective.next_file());
    const std::string shown = rendered(file, mode);
    if (mode & 1) check_diagnostic_lines(shown, names[i]);
    require(!file.unreadable, "a file lumencheck cannot read");
    if (i < converted.size()) {
      const bool converter_converts = converted[i] != nullptr;
      require(file.diagnostics.has_error() != converter_converts, "an error exactly when the converter fails:",
              [&] { return names[i]; });
      require(file.converts == converter_converts, "converts as the converter does");
      if (converter_converts)
        require(std::memcmp(&record, converted[i].get(), sizeof record) == 0, "the converter's record");
    }
    effective.file_read(file);
    if (file.converts) texts.push_back(file.text.text());
  }

  const json out = json::parse(effective.output(names.size() > 1), nullptr, false);
  if (names.size() == 1 && texts.empty()) return 0;
  const bool several = names.size() > 1;
  require(several ? out.is_array() && out.size() == texts.size() : texts.size() == 1,
          "one document for each file that converts");
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const json &document = several ? out[k] : out;
    const std::string error = effective_shape_error(document);
    require(error.empty(), "effective record:", [&] { return error; });
    check_origins(document["record"], texts[k], false);
  }
  return 0;
}
