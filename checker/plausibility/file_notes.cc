/*
 * Adds warnings about a record that has been read, drawn from its values, from the statements'
 * text and from the file system. note_file reports what is left out, passes the record to
 * note_implausible and then looks for the segmentation file. may_be_saturated and note_saturated
 * form a pair: the first decides from the record whether the statements' text is worth fetching,
 * the second uses that text to tell a held value from one written exactly at the limit.
 */
#include "checker/plausibility/file_notes.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "checker/plausibility/plausibility.h"
#include "lang/grammar.h"

namespace {

// Any failure of stat counts as absent, including a directory that may not be searched; a
// directory of that name counts as present.
bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The slash is kept so that a name can be appended directly: "runs/a.cfg" gives "runs/", and
// "a.cfg" gives an empty prefix.
std::string directory_of(const std::string &file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

void add(Collector &out, Code code, TextSpan at, std::string message, std::string hint) {
  out.add(code, at.begin, at.end, std::move(message), std::move(hint));
}

struct IntegerStatement {
  int production;
  const char *keyword;
  int32_t value;
};

// Both saturation functions walk this table, so an integer added here is covered by both.
std::vector<IntegerStatement> integer_statements(const SimConfig &c) {
  return {{production::nphotons, "nphotons", c.nphotons}, {production::seed, "seed", c.seed}};
}

bool at_limit(int32_t value) { return value == INT32_MAX || value == INT32_MIN; }

// The statement's number: its text's last run of digits and signs.
std::string last_number(std::string_view statement) {
  auto numeric = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-'; };
  // Works from the end: for "nphotons 99999999999 " the trailing blank is dropped, then the digits
  // are collected back to the blank before them. Text without a digit or sign gives an empty
  // string.
  std::size_t end = statement.size();
  while (end > 0 && !numeric(statement[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && numeric(statement[begin - 1])) --begin;
  return std::string(statement.substr(begin, end - begin));
}

}  // namespace

bool may_be_saturated(const SimConfig &c, const StatementPlaces &places) {
  for (const IntegerStatement &s : integer_statements(c))
    if (at_limit(s.value) && places.statement(s.production).begin >= 0) return true;
  return false;
}

void note_saturated(const SimConfig &c, const StatementPlaces &places,
                    const std::function<std::string(TextSpan)> &statement_text, Collector &out) {
  for (const IntegerStatement &s : integer_statements(c)) {
    const TextSpan at = places.statement(s.production);
    if (!at_limit(s.value) || at.begin < 0) continue;
    const std::string given = last_number(statement_text(at));
    // A double represents each 32-bit integer exactly and still compares correctly far beyond that
    // range. An empty string reads as 0, which the next test passes over.
    const double v = std::strtod(given.c_str(), nullptr);
    // A limit written out in full is not saturation: 2147483647 is skipped, 2147483648 is
    // reported.
    if (v <= INT32_MAX && v >= INT32_MIN) continue;
    add(out, Code::integer_saturated, at,
        "`" + given + "` is beyond the 32-bit range and is read as " + std::to_string(s.value),
        std::string("`") + s.keyword + "` holds from -2147483648 to 2147483647");
  }
}

void note_file(const SimConfig &c, const std::string &file_name, const StatementPlaces &places, Collector &out) {
  if (c.ntissue == 0)
    add(out, Code::no_tissue, {-1, -1}, "the file defines no tissue type",
        "add a `tissue { mus .. mua .. g .. n .. }` block for each label of the segmentation");
  if (c.ndet == 0)
    add(out, Code::no_detector, {-1, -1}, "the file defines no detector",
        "add a `detector { pos [x y z] rad r }` block");
  if (c.nphotons <= 0)
    add(out, Code::no_photons, places.statement(production::nphotons),
        "the file gives " + std::to_string(c.nphotons) + " photons", "give `nphotons`, such as `nphotons 1000000`");
  note_implausible(c, places, out);
  if (c.seg_file[0] != '\0') {
    const std::string seg = c.seg_file;
    // A relative name is tried from the current directory, then beside the configuration file: for
    // "runs/a.cfg", "seg.bin" and then "runs/seg.bin". An absolute name is tried as it stands.
    if (!exists(seg) && (seg[0] == '/' || !exists(directory_of(file_name) + seg)))
      add(out, Code::segmentation_not_found, places.statement(production::seg_file),
          "the segmentation file \"" + seg + "\" is neither beside the configuration file nor in the current directory",
          "the simulator may run elsewhere; if not, check the name");
  }
}
