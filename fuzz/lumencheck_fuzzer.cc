// lumencheck over several files in a row, as one run reads them: the text
// form or the JSON form, and the effective record. Checked: a file has an
// error exactly when the converter's reading of it fails (up to the first
// that fails, where lumenprep stops); every JSON line of diagnostics and
// every effective record has the shape its schema gives; a file that
// converts is the converter's record, and each origin points at a statement;
// one file that does not convert gives no record.
//
// With bit 3 of the mode, the run is made again with a window of the text a
// few bytes long, so that everything is noted from bytes about to leave it:
// every file's diagnostics are the same, byte for byte.
//
// Input: one byte of mode (bit 0: JSON form; bits 1, 2: source lines and
// colour in the text form; bit 3: again with a small window), then the
// files, separated by kSeparator.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "checker/diagnostics/codes.h"
#include "checker/diagnostics/source_text.h"
#include "checker/effective/effective_run.h"
#include "checker/forms/render.h"
#include "checker/reading/reading.h"
#include "checker/reading/scanned_text.h"
#include "fuzz/config_mutator.h"
#include "fuzz/diagnostic_line.h"
#include "fuzz/effective_shape.h"
#include "fuzz/exit_trap.h"
#include "fuzz/scanner_start.h"
#include "fuzz/valid_share.h"
#include "model/sim_config.h"
#include "reader/read_config.h"
#include "reader/text_stream.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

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

char folder_name[64];

void remove_folder() {
  for (std::size_t i = 0; i < kMaxFiles; ++i)
    std::remove((std::string(folder_name) + "/f" + std::to_string(i) + ".cfg").c_str());
  rmdir(folder_name);
}

// A folder of its own for the files of the inputs, removed at the end; on a
// file system in memory where there is one, as every input is written.
const char *folder() {
  static const char *name = [] {
    bool made = false;
    for (const char *parent : {"/dev/shm", "/tmp"}) {
      std::snprintf(folder_name, sizeof folder_name, "%s/lumencheck-fuzz-XXXXXX", parent);
      if ((made = mkdtemp(folder_name) != nullptr)) break;
    }
    require(made, "no temporary folder");
    std::atexit(remove_folder);
    return folder_name;
  }();
  return name;
}

// The names of the files an input can hold, in the folder.
std::span<const std::string> all_names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kMaxFiles; ++i) names.push_back(std::string(folder()) + "/f" + std::to_string(i) + ".cfg");
    return names;
  }();
  return all;
}

// The files of the input, each written only when it differs from what its
// name holds since the input before: a mutation mostly changes one.
// Result: their names, the same storage for every input.
std::span<const std::string> write_files(std::string_view data) {
  static std::string written[kMaxFiles];
  static bool exists[kMaxFiles];
  std::size_t files = 0;
  while (files < kMaxFiles) {
    const std::size_t end = files + 1 == kMaxFiles ? data.npos : data.find(kSeparator);
    const std::size_t i = files++;
    const std::string_view part = data.substr(0, end);
    if (!exists[i] || part != written[i]) {
      const std::string &name = all_names()[i];
      FILE *f = std::fopen(name.c_str(), "wb");
      require(f != nullptr, "cannot write", [&] { return name; });
      require(std::fwrite(part.data(), 1, part.size(), f) == part.size() && std::fclose(f) == 0, "cannot write",
              [&] { return name; });
      written[i].assign(part);
      exists[i] = true;
    }
    if (end == data.npos) break;
    data.remove_prefix(end + kSeparator.size());
  }
  return all_names().first(files);
}

// The converter's record of each file, kept from one input to the next:
// after its first reading, each is given back its defaults from what the
// reading before wrote. lumencheck's record comes back from another file's
// reading, so the two are equal only where both match a fresh record.
SimConfig converted[kMaxFiles];
bool converted_before[kMaxFiles];

// The converter reads the files one after the other, as lumenprep does, and
// stops at the first that fails. Result: how many were read, the last of
// them the one that failed unless all convert; converts[i] says which.
std::size_t convert(std::span<const std::string> names, bool *converts) {
  std::size_t read = 0;
  for (const std::string &name : names) {
    FILE *f = open_text_file(name.c_str());
    require(f != nullptr, "cannot read", [&] { return name; });
    SimConfig *into = &converted[read];
    const bool again = std::exchange(converted_before[read], true);
    int result = 0;
    const int status =
        exit_trap::run([f, into, again, &result] { result = again ? reread_config(into, f) : read_config(into, f); });
    std::fclose(f);
    require(status == exit_trap::kReturned || status == kRejectedStatus, "converter status",
            [&] { return std::to_string(status); });
    converts[read] = status == exit_trap::kReturned && result == 0;
    if (!converts[read++]) break;
  }
  return read;
}

// A file's diagnostics in the form the mode asks for, in the memory stream's
// own buffer (not copied again).
class Rendered {
 public:
  Rendered(const CheckedFile &file, uint8_t mode) {
    FILE *out = open_memstream(&text_, &size_);
    require(out != nullptr, "no memory stream");
    if (mode & 1)
      render_json(file, out);
    else
      render_text(file, TextStyle{(mode & 2) != 0, (mode & 4) != 0}, out);
    std::fclose(out);
  }
  ~Rendered() { std::free(text_); }
  Rendered(const Rendered &) = delete;
  Rendered &operator=(const Rendered &) = delete;

  std::string_view text() const { return {text_, size_}; }

 private:
  char *text_ = nullptr;
  std::size_t size_ = 0;
};

// Outputs already checked and found sound. Each check is a function of the
// output's bytes alone (and of the texts it points into, made part of the
// key), and one input mostly differs from the one before in one file: the
// others' outputs come again, byte for byte, and need no second check.
// A ring of the last few, each slot keeping its storage: once the slots have
// grown, a run allocates nothing that outlives it (more allocations than
// frees in a run makes the fuzzer run the input again to look for a leak).
class Checked {
 public:
  // The output and what else its check reads, in order.
  using Parts = std::span<const std::string_view>;

  bool has(const Parts &parts) const {
    const std::size_t hash = hash_of(parts);
    for (const Slot &slot : slots_)
      if (slot.hash == hash && std::equal(slot.parts.begin(), slot.parts.end(), parts.begin(), parts.end()))
        return true;
    return false;
  }
  void add(const Parts &parts) {
    Slot &slot = slots_[next_];
    next_ = (next_ + 1) % kRoom;
    slot.parts.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) slot.parts[i].assign(parts[i]);
    slot.hash = hash_of(parts);
  }

 private:
  static std::size_t hash_of(const Parts &parts) {
    std::size_t hash = parts.size();
    for (const std::string_view part : parts) hash = hash * 1000003 ^ std::hash<std::string_view>{}(part);
    return hash;
  }

  static constexpr std::size_t kRoom = 16;
  struct Slot {
    std::vector<std::string> parts;
    std::size_t hash = 0;
  };
  Slot slots_[kRoom];
  std::size_t next_ = 0;
};

// Single lines found sound, by their bytes and the file they name: a
// mutation mostly changes a few diagnostics of a file, and the lines of
// the others come again. A table of fixed slots, each holding one line
// (those that fit), so that nothing is allocated for it.
//
// A line that begins as lumencheck writes them, {"file":<the name>,"line":,
// then a line number (digits from 1, without a leading zero) and a comma,
// is kept by what follows the number: its shape does not depend on which
// line it names, and a newline added or taken out before the diagnostics
// of a file moves every one after it to another line.
class SoundLines {
 public:
  explicit SoundLines(std::span<const std::string> names) {
    for (std::size_t i = 0; i < names.size(); ++i) starts_[i] = "{\"file\":\"" + names[i] + "\",\"line\":";
  }

  bool has(std::string_view line, std::size_t file) const {
    const Key key = key_of(line, file);
    const Slot &slot = slots_[index(key)];
    return slot.owner == key.owner && slot.length == key.text.size() &&
           std::memcmp(slot.bytes, key.text.data(), key.text.size()) == 0;
  }
  void add(std::string_view line, std::size_t file) {
    const Key key = key_of(line, file);
    if (key.text.size() > sizeof(Slot::bytes)) return;
    Slot &slot = slots_[index(key)];
    slot.owner = key.owner;
    slot.length = key.text.size();
    std::memcpy(slot.bytes, key.text.data(), key.text.size());
  }

 private:
  struct Key {
    std::size_t owner;  // the file, and whether the text is the whole line
    std::string_view text;
  };
  Key key_of(std::string_view line, std::size_t file) const {
    const std::string &start = starts_[file];
    // Set apart from 0, an empty slot.
    const std::size_t whole = 2 * file + 2, after_number = 2 * file + 3;
    if (line.size() <= start.size() || line.compare(0, start.size(), start) != 0) return {whole, line};
    std::size_t at = start.size();
    if (line[at] < '1' || line[at] > '9') return {whole, line};
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    // Up to 18 digits: every such number is a 64-bit integer.
    if (at - start.size() > 18 || at == line.size() || line[at] != ',') return {whole, line};
    return {after_number, line.substr(at)};
  }
  static std::size_t index(const Key &key) { return (std::hash<std::string_view>{}(key.text) ^ key.owner) % kSlots; }

  static constexpr std::size_t kSlots = 8191;
  struct Slot {
    std::size_t owner = 0;
    std::size_t length = 0;
    char bytes[496];  // room for nearly every line written (most are about 250 bytes)
  };
  std::string starts_[kMaxFiles];
  Slot slots_[kSlots];
};

// Every line of the JSON form in the shape of docs/diagnostics.schema.json:
// those not found sound before read now, by one run of the parser.
void check_diagnostic_lines(std::string_view lines, std::size_t file, std::span<const std::string> names) {
  static SoundLines sound(names);
  static std::string unchecked;  // the lines to read, each with its newline
  // The lines of this file in the input before, found sound: those of a
  // file the mutation left alone come again whole.
  static std::string last[kMaxFiles];
  if (lines == last[file]) return;
  require(lines.empty() || lines.back() == '\n', "a JSON line without its newline");
  unchecked.clear();
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find('\n', start) + 1;
    const std::string_view line = lines.substr(start, end - 1 - start);
    if (!sound.has(line, file)) unchecked.append(lines, start, end - start);
    start = end;
  }
  const std::string error = diagnostic_lines_error(unchecked, names[file]);
  require(error.empty(), "a diagnostic line:", [&] { return error; });
  for (std::size_t start = 0; start < unchecked.size();) {
    const std::size_t end = unchecked.find('\n', start);
    sound.add(std::string_view(unchecked).substr(start, end - start), file);
    start = end + 1;
  }
  last[file].assign(lines);
}

// The byte at a line and column of the text, counted from 1; -1 for none.
int byte_at(const SourceText &text, long long line, long long column) {
  const std::string_view l = text.line_text(line);
  return column >= 1 && column <= static_cast<long long>(l.size())
             ? static_cast<unsigned char>(l[static_cast<std::size_t>(column - 1)])
             : -1;
}

// Every value set by a statement points at the statement's first word;
// every entry at the closing brace that registered it.
void check_origins(const json &v, const SourceText &text, bool entry) {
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

// The effective records of a run: one document for each file that converts
// (an array of them for several files), each of its schema's shape, each
// origin at a statement of the file's text.
void check_effective(const std::string &output, std::span<const std::string> texts, bool several) {
  static Checked sound;
  std::string_view key[1 + kMaxFiles] = {output};
  std::copy(texts.begin(), texts.end(), key + 1);
  if (sound.has({key, 1 + texts.size()})) return;
  const json out = json::parse(output, nullptr, false);
  require(several ? out.is_array() && out.size() == texts.size() : texts.size() == 1,
          "one document for each file that converts");
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const json &document = several ? out[k] : out;
    const std::string error = effective_shape_error(document);
    require(error.empty(), "effective record:", [&] { return error; });
    check_origins(document["record"], SourceText(texts[k]), false);
  }
  sound.add({key, 1 + texts.size()});
}

SimConfig record;

// A file's text as the scanner reads it: through the text layer, CR LF as
// LF, which the origins' places count in.
void read_as_scanned(const std::string &name, std::string &text) {
  text.clear();
  FILE *fp = open_text_file(name.c_str());
  require(fp != nullptr, "a file written cannot be read");
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, fp)) > 0) text.append(block, got);
  std::fclose(fp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::span<const std::string> names = write_files({reinterpret_cast<const char *>(data) + 1, size - 1});

  fuzz_input::start_from_initial();
  bool converter_converts[kMaxFiles];
  const std::size_t converted_files = convert(names, converter_converts);

  fuzz_input::start_from_initial();
  static const ReportOptions kDefaults;
  EffectiveRun effective(record, names.size() > 1);
  // The texts of the files that convert, and each file's diagnostics, kept
  // from one input to the next.
  static std::string texts[kMaxFiles], shown_text[kMaxFiles];
  std::size_t converting = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    CheckedFile file(names[i], kDefaults);
    file.source_lines = (mode & 2) != 0;
    check_file(file, record, effective.next_file());
    const Rendered shown(file, mode);
    shown_text[i].assign(shown.text());
    if (mode & 1) check_diagnostic_lines(shown.text(), i, all_names());
    require(!file.unreadable, "a file lumencheck cannot read");
    if (i < converted_files) {
      require(file.diagnostics.has_error() != converter_converts[i], "an error exactly when the converter fails:",
              [&] { return names[i]; });
      require(file.converts == converter_converts[i], "converts as the converter does");
      if (converter_converts[i])
        require(std::memcmp(&record, &converted[i], sizeof record) == 0, "the converter's record");
    }
    effective.file_read(file);
    if (file.converts) read_as_scanned(names[i], texts[converting++]);
  }
  effective.finish();
  if (mode & 8) {
    fuzz_input::start_from_initial();
    constexpr std::size_t kSmallWindow = 13, kSmallRead = 7;
    set_text_window(kSmallWindow, kSmallRead);
    for (std::size_t i = 0; i < names.size(); ++i) {
      CheckedFile file(names[i], kDefaults);
      file.source_lines = (mode & 2) != 0;
      check_file(file, record);
      const Rendered shown(file, mode);
      require(shown.text() == shown_text[i], "the same diagnostics through a small window:", [&] { return names[i]; });
    }
    set_text_window(ScannedText::kWindow, ScannedText::kMostRead);
  }

  // Valid when some file converts: its record is then checked.
  fuzz_stats::count_input(converting > 0);
  const std::string &output = effective.output();
  if (names.size() == 1 && converting == 0) {
    require(output.empty(), "a document for a file that does not convert");
    return 0;
  }
  check_effective(output, {texts, converting}, names.size() > 1);
  return 0;
}

namespace {

// Whether a file's text converts, read as the converter reads a file.
bool converts(const std::string &text) {
  static SimConfig scratch;
  fuzz_input::start_from_initial();
  FILE *raw = text.empty() ? std::fopen("/dev/null", "r") : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  FILE *f = raw != nullptr ? wrap_text_stream(raw) : nullptr;
  require(f != nullptr, "no memory stream");
  int result = 0;
  const int status = exit_trap::run([f, &result] { result = read_config(&scratch, f); });
  std::fclose(f);
  return status == exit_trap::kReturned && result == 0;
}

}  // namespace

// One of the files of the input mutated as a configuration file; now and
// then the whole input as bytes (the mode, the separators).
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned int seed) {
  std::minstd_rand random(seed);
  if (size < 2 || random() % 8 == 0) return LLVMFuzzerMutate(data, size, max_size);
  const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::vector<std::size_t> starts{0};
  for (std::size_t at = input.find(kSeparator); at != input.npos && starts.size() < kMaxFiles;
       at = input.find(kSeparator, at + kSeparator.size()))  // as write_files splits: no overlaps
    starts.push_back(at + kSeparator.size());
  const std::size_t file = random() % starts.size();
  const std::size_t begin = starts[file];
  const std::size_t end = file + 1 < starts.size() ? starts[file + 1] - kSeparator.size() : input.size();
  const std::string after(input.substr(end));
  std::string part(input.substr(begin, end - begin));
  const std::size_t room = max_size - (size - part.size());
  part.resize(std::max(room, part.size()));
  const std::size_t length = fuzz_mutator::mutate_config(reinterpret_cast<uint8_t *>(part.data()), end - begin,
                                                         room, random, converts);
  // With no room at all, libFuzzer's mutation still gives back one byte.
  if (length > room) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data + 1 + begin, part.data(), length);
  std::memcpy(data + 1 + begin + length, after.data(), after.size());
  return 1 + begin + length + after.size();
}
