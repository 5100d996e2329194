/*
 * Holds a JSON document to a fixed shape and returns the first fault as text, or an empty string.
 * effective_shape_error checks the outer object and the sentinels, then walks the key tables and
 * hands every record value and table row to Checker. A failing check leaves its text in
 * Checker::error and returns false, and the caller returns that text at once. Presence is tested
 * before each access by name, because operator[] on a const json must not be given an absent key.
 */
#include "fuzz/effective_shape.h"

#include <cstring>
#include <initializer_list>

namespace {

using json = nlohmann::json;

// integer and flag take JSON integers only, flag just 0 or 1; number and the three parts of vector
// also take the non-finite spellings of is_number.
enum class Kind { integer, flag, number, vector, string };

struct Key {
  const char *name;
  Kind kind;
};

// Every key here is required in the record. A value added to the document needs a row here, or the
// count at the end of effective_shape_error refuses it.
constexpr Key kRecordValues[] = {
    {"nphotons", Kind::integer},   {"seed", Kind::integer},         {"c0", Kind::number},
    {"freq", Kind::number},        {"max_step", Kind::number},      {"xstep", Kind::number},
    {"ystep", Kind::number},       {"zstep", Kind::number},         {"nxvox", Kind::integer},
    {"x_first", Kind::integer},    {"x_last", Kind::integer},       {"x_count", Kind::integer},
    {"nyvox", Kind::integer},      {"y_first", Kind::integer},      {"y_last", Kind::integer},
    {"y_count", Kind::integer},    {"nzvox", Kind::integer},        {"z_first", Kind::integer},
    {"z_last", Kind::integer},     {"z_count", Kind::integer},      {"start_time", Kind::number},
    {"gate_width", Kind::number},  {"ngates", Kind::integer},       {"seg_file", Kind::string},
    {"ntissue", Kind::integer},    {"ndet", Kind::integer},         {"nsrc", Kind::integer},
    {"gen_twopt", Kind::flag},     {"source_move", Kind::flag},     {"exact_exit_time", Kind::flag},
    {"mirror", Kind::flag},        {"matlab_order", Kind::flag},    {"detector_move", Kind::flag},
    {"exiting_move", Kind::flag},
};
constexpr const char *kRecordTables[] = {"tissues", "detectors", "sources"};
constexpr Key kTissueValues[] = {{"mus", Kind::number}, {"mua", Kind::number}, {"g", Kind::number},
                                 {"n", Kind::number}};
constexpr Key kProbeValues[] = {{"pos", Kind::vector}, {"dir", Kind::vector}, {"radius", Kind::number},
                                {"na", Kind::number}};

// The keys an object may hold, at most a handful.
struct Keys {
  // entry fills all eight: four keys for the place and four from its table. add does not check the
  // bound, so a longer table needs a larger array. Only pointers are kept, so the names must
  // outlive the object, as literals do.
  const char *names[8];
  // Written by hand in the initialisers; it must equal the number of names listed there.
  int count;
  void add(const char *name) { names[count++] = name; }
  bool has(const std::string &key) const {
    for (int i = 0; i < count; ++i)
      if (key == names[i]) return true;
    return false;
  }
};

// JSON has no literals for infinity or NaN, so these four strings stand for them; other strings
// are refused.
bool is_number(const json &v) {
  if (v.is_number()) return true;
  if (!v.is_string()) return false;
  const std::string &s = v.get_ref<const std::string &>();
  return s == "inf" || s == "-inf" || s == "nan" || s == "-nan";
}

// Whole bytes in lower case, at least one: "0a" passes, while "0A", "0" and "" do not.
bool is_hex(const json &v) {
  if (!v.is_string()) return false;
  const std::string &s = v.get_ref<const std::string &>();
  if (s.empty() || s.size() % 2 != 0) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool fits(const json &v, Kind kind) {
  switch (kind) {
    // True for signed and unsigned integers alike, but 3.0 is read as a float and refused.
    case Kind::integer: return v.is_number_integer();
    case Kind::flag: return v.is_number_integer() && (v == 0 || v == 1);
    case Kind::number: return is_number(v);
    case Kind::string: return v.is_string();
    case Kind::vector:
      if (!v.is_array() || v.size() != 3) return false;
      for (const json &c : v)
        if (!is_number(c)) return false;
      return true;
  }
  return false;
}

// Checks stop at the first fault and say where it is; the place is named
// only then, so that a sound document costs no strings.
class Checker {
 public:
  // Refuses extra keys only; the callers test for absent ones themselves.
  bool only_keys(const json &o, const Keys &allowed, const std::string &where) {
    for (const auto &item : o.items())
      if (!allowed.has(item.key())) return fail(where, "unexpected key " + item.key());
    return true;
  }

  bool location(const json &o, const std::string &where) {
    const auto file = o.find("file");
    if (file == o.end() || !file->is_string()) return fail(where, "file");
    for (const char *k : {"line", "column"}) {
      const auto at = o.find(k);
      // The order of the tests matters: the number is read only once it is known to exist and to
      // be an integer.
      if (at == o.end() || !at->is_number_integer() || at->get<long long>() < 1) return fail(where, k);
    }
    return true;
  }

  // What `from` says decides which other keys may stand beside the value: "derived" demands a
  // rule, "file" a place, and "default" allows neither. So a default value with a `line` fails as
  // an unexpected key.
  bool value(const json &v, Kind kind, const char *name) {
    const auto where = [&] { return std::string(name); };
    if (!v.is_object() || !v.contains("value") || !v.contains("from")) return fail(where(), "value and from");
    if (!fits(v["value"], kind)) return fail(where(), "value of the wrong type");
    Keys allowed = {{"value", "from"}, 2};
    if (kind == Kind::string) {
      allowed.add("bytes");
      // Optional, and allowed for strings only; with another kind, `bytes` is an unexpected key.
      if (v.contains("bytes") && !is_hex(v["bytes"])) return fail(where(), "bytes");
    }
    const json &from = v["from"];
    // A `from` that is no string compares unequal to all three words and ends in the fault below.
    if (from == "derived") {
      const auto rule = v.find("rule");
      if (rule == v.end() || !rule->is_string() || rule->get_ref<const std::string &>().empty())
        return fail(where(), "rule");
      allowed.add("rule");
    } else if (from == "file") {
      if (!location(v, where())) return false;
      for (const char *k : {"file", "line", "column"}) allowed.add(k);
    } else if (from != "default") {
      return fail(where(), "from");
    }
    return only_keys(v, allowed, where());
  }

  // Checks one row of a table: the row carries its own place in the file, and each value in it
  // again has the full form that value() checks. Rows are named from 0, as in "tissues.0".
  template <std::size_t N>
  bool entry(const json &e, const Key (&keys)[N], const char *table, std::size_t index) {
    const auto where = [&] { return std::string(table) + "." + std::to_string(index); };
    if (!e.is_object() || e.value("from", "") != "file") return fail(where(), "from");
    if (!location(e, where())) return false;
    Keys allowed = {{"from", "file", "line", "column"}, 4};
    for (const Key &k : keys) {
      if (!e.contains(k.name)) return fail(where(), std::string("missing ") + k.name);
      if (!value(e[k.name], k.kind, k.name)) return false;
      allowed.add(k.name);
    }
    return only_keys(e, allowed, where());
  }

  bool fail(const std::string &where, const std::string &what) {
    error = where + ": " + what;
    return false;
  }

  // Set by fail alone, so it has a meaning only after a check returned false.
  std::string error;
};

}  // namespace

std::string effective_shape_error(const json &d) {
  Checker c;
  if (!d.is_object()) return "document: not an object";
  if (!c.only_keys(d, {{"file", "record", "sentinels"}, 3}, "document")) return c.error;
  if (!d.contains("file") || !d["file"].is_string()) return "document: file";
  if (!d.contains("sentinels") || !d["sentinels"].is_object()) return "document: sentinels";
  const json &s = d["sentinels"];
  // This is the json member is_number, not the function above, so a sentinel written as "inf" is
  // refused.
  for (const char *k : {"empty_tissue_slot", "empty_probe_slot"})
    if (!s.contains(k) || !s[k].is_number()) return std::string("sentinels: ") + k;
  if (!c.only_keys(s, {{"empty_tissue_slot", "empty_probe_slot"}, 2}, "sentinels")) return c.error;
  if (!d.contains("record") || !d["record"].is_object()) return "document: record";

  const json &r = d["record"];
  // Counts the keys found: 34 values and 3 tables make 37, so a record with 38 keys holds one that
  // is not listed. This works only while no name appears twice in the tables.
  std::size_t known = 0;
  for (const Key &k : kRecordValues) {
    if (!r.contains(k.name)) return std::string("record: missing ") + k.name;
    if (!c.value(r[k.name], k.kind, k.name)) return c.error;
    ++known;
  }
  for (const char *table : kRecordTables) {
    if (!r.contains(table) || !r[table].is_array()) return std::string("record: ") + table;
    ++known;
    std::size_t i = 0;
    // The other two tables, detectors and sources, have rows of the same form and share
    // kProbeValues.
    const bool tissues = std::strcmp(table, "tissues") == 0;
    for (const json &e : r[table]) {
      if (!(tissues ? c.entry(e, kTissueValues, table, i) : c.entry(e, kProbeValues, table, i))) return c.error;
      ++i;
    }
  }
  // Every key is one of those above, each once: the counts say the rest.
  if (r.size() != known) return "record: unexpected keys";
  return "";
}
