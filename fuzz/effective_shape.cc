#include "fuzz/effective_shape.h"

#include <initializer_list>
#include <set>

namespace {

using json = nlohmann::json;

enum class Kind { integer, flag, number, vector, string };

struct Key {
  const char *name;
  Kind kind;
};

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
const std::set<std::string> kNonFinite = {"inf", "-inf", "nan", "-nan"};

bool is_number(const json &v) { return v.is_number() || (v.is_string() && kNonFinite.count(v.get<std::string>())); }

bool is_hex(const json &v) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  if (s.empty() || s.size() % 2 != 0) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool fits(const json &v, Kind kind) {
  switch (kind) {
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

// The keys of `o` beyond `allowed`, as an error, or empty.
std::string extra_keys(const json &o, const std::set<std::string> &allowed, const std::string &where) {
  for (const auto &item : o.items())
    if (!allowed.count(item.key())) return where + ": unexpected key " + item.key();
  return "";
}

std::string location_error(const json &o, const std::string &where) {
  if (!o.contains("file") || !o["file"].is_string()) return where + ": file";
  for (const char *k : {"line", "column"})
    if (!o.contains(k) || !o[k].is_number_integer() || o[k].get<long long>() < 1) return where + ": " + k;
  return "";
}

std::string value_error(const json &v, Kind kind, const std::string &where) {
  if (!v.is_object() || !v.contains("value") || !v.contains("from")) return where + ": value and from";
  if (!fits(v["value"], kind)) return where + ": value of the wrong type";
  std::set<std::string> allowed = {"value", "from"};
  if (kind == Kind::string) {
    allowed.insert("bytes");
    if (v.contains("bytes") && !is_hex(v["bytes"])) return where + ": bytes";
  }
  const json &from = v["from"];
  if (from == "derived") {
    if (!v.contains("rule") || !v["rule"].is_string() || v["rule"].get<std::string>().empty())
      return where + ": rule";
    allowed.insert("rule");
  } else if (from == "file") {
    if (std::string e = location_error(v, where); !e.empty()) return e;
    allowed.insert({"file", "line", "column"});
  } else if (from != "default") {
    return where + ": from";
  }
  return extra_keys(v, allowed, where);
}

template <std::size_t N>
std::string entry_error(const json &e, const Key (&keys)[N], const std::string &where) {
  if (!e.is_object() || e.value("from", "") != "file") return where + ": from";
  if (std::string err = location_error(e, where); !err.empty()) return err;
  std::set<std::string> allowed = {"from", "file", "line", "column"};
  for (const Key &k : keys) {
    if (!e.contains(k.name)) return where + ": missing " + k.name;
    if (std::string err = value_error(e[k.name], k.kind, where + "." + k.name); !err.empty()) return err;
    allowed.insert(k.name);
  }
  return extra_keys(e, allowed, where);
}

}  // namespace

std::string effective_shape_error(const json &d) {
  if (!d.is_object()) return "document: not an object";
  if (std::string e = extra_keys(d, {"file", "record", "sentinels"}, "document"); !e.empty()) return e;
  if (!d.contains("file") || !d["file"].is_string()) return "document: file";
  if (!d.contains("sentinels") || !d["sentinels"].is_object()) return "document: sentinels";
  const json &s = d["sentinels"];
  for (const char *k : {"empty_tissue_slot", "empty_probe_slot"})
    if (!s.contains(k) || !s[k].is_number()) return std::string("sentinels: ") + k;
  if (std::string e = extra_keys(s, {"empty_tissue_slot", "empty_probe_slot"}, "sentinels"); !e.empty()) return e;
  if (!d.contains("record") || !d["record"].is_object()) return "document: record";

  const json &r = d["record"];
  std::set<std::string> allowed;
  for (const Key &k : kRecordValues) {
    if (!r.contains(k.name)) return std::string("record: missing ") + k.name;
    if (std::string e = value_error(r[k.name], k.kind, k.name); !e.empty()) return e;
    allowed.insert(k.name);
  }
  for (const char *table : kRecordTables) {
    if (!r.contains(table) || !r[table].is_array()) return std::string("record: ") + table;
    allowed.insert(table);
    int i = 0;
    for (const json &e : r[table]) {
      const std::string where = std::string(table) + "." + std::to_string(i++);
      std::string err = std::string(table) == "tissues" ? entry_error(e, kTissueValues, where)
                                                        : entry_error(e, kProbeValues, where);
      if (!err.empty()) return err;
    }
  }
  return extra_keys(r, allowed, "record");
}
