#include "checker/effective_record.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "checker/json_text.h"

namespace {

using json = nlohmann::ordered_json;

constexpr const char *kAxisNames[] = {"x", "y", "z"};
constexpr const char *kStepKeywords[] = {"dx", "dy", "dz"};
constexpr const char *kNoPositiveStep = "no positive voxel size";

// JSON numbers cannot be infinite or NaN: those are written as the text C's
// printf gives them, which is also what the input file shows.
json number(double v) {
  if (std::isfinite(v)) return v;
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return std::signbit(v) ? "-nan" : "nan";
}

json vector(const Vec3 &v) { return json::array({number(v.x), number(v.y), number(v.z)}); }

bool valid_utf8(const std::string &text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error &) {
    return false;
  }
}

std::string hex(const std::string &bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

class Builder {
 public:
  Builder(const RecordOrigins &origins, const std::string &file, const Locate &locate)
      : origins_(origins), file_(file), locate_(locate) {}

  // The file, line and column of a statement, into `into`.
  void place(json &into, SourceOffset at) const {
    const LineColumn lc = locate_(at);
    into["from"] = "file";
    into["file"] = file_;
    into["line"] = lc.line;
    into["column"] = lc.column;
  }

  // A value set by the statement at `at`, or left at its default.
  json given(json value, SourceOffset at) const {
    json v = json::object();
    v["value"] = std::move(value);
    if (at == kNoStatement)
      v["from"] = "default";
    else
      place(v, at);
    return v;
  }

  json setting(json value, Setting s) const { return given(std::move(value), origins_.setting(s)); }

  static json derived(json value, const std::string &rule) {
    json v = json::object();
    v["value"] = std::move(value);
    v["from"] = "derived";
    v["rule"] = rule;
    return v;
  }

  // A count of registered blocks: 0 is the default, any other the blocks'.
  static json count(int32_t n, const char *rule) {
    if (n != 0) return derived(n, rule);
    json v = json::object();
    v["value"] = n;
    v["from"] = "default";
    return v;
  }

 private:
  const RecordOrigins &origins_;
  const std::string &file_;
  const Locate &locate_;
};

// The size that stood in for the missing ones: the first given size equal
// to max_step, as the derivation takes the first of the largest.
std::string max_step_rule(const SimConfig &c, const ParsedValues &parsed) {
  for (int axis = 0; axis < 3; ++axis)
    if (parsed.step[axis] > 0.0 && parsed.step[axis] == c.max_step)
      return std::string("voxel size ") + kStepKeywords[axis];
  return kNoPositiveStep;
}

void add_steps(json &r, const Builder &b, const SimConfig &c, const RecordOrigins &o) {
  static constexpr Setting kStep[] = {Setting::xstep, Setting::ystep, Setting::zstep};
  const double step[] = {c.xstep, c.ystep, c.zstep};
  const ParsedValues &parsed = o.parsed();
  const std::string rule = max_step_rule(c, parsed);
  r["max_step"] = Builder::derived(number(c.max_step), rule);
  for (int axis = 0; axis < 3; ++axis)
    r[std::string(kAxisNames[axis]) + "step"] = parsed.step[axis] > 0.0
                                                    ? b.setting(number(step[axis]), kStep[axis])
                                                    : Builder::derived(number(step[axis]), rule);
}

void add_axis(json &r, const Builder &b, const SimConfig &c, const RecordOrigins &o, int axis) {
  static constexpr Setting kCount[] = {Setting::nxvox, Setting::nyvox, Setting::nzvox};
  static constexpr Setting kRange[] = {Setting::x_range, Setting::y_range, Setting::z_range};
  const int32_t nvox[] = {c.nxvox, c.nyvox, c.nzvox};
  const int32_t first[] = {c.x_first, c.y_first, c.z_first};
  const int32_t last[] = {c.x_last, c.y_last, c.z_last};
  const int32_t counted[] = {c.x_count, c.y_count, c.z_count};
  const std::string a = kAxisNames[axis];

  r["n" + a + "vox"] = b.setting(nvox[axis], kCount[axis]);
  if (o.parsed().range_given[axis]) {
    r[a + "_first"] = b.setting(first[axis], kRange[axis]);
    r[a + "_last"] = b.setting(last[axis], kRange[axis]);
  } else {
    r[a + "_first"] = Builder::derived(first[axis], "whole axis");
    r[a + "_last"] = Builder::derived(last[axis], "whole axis");
  }
  r[a + "_count"] = Builder::derived(counted[axis], a + "_last - " + a + "_first + 1");
}

json tissues(const Builder &b, const SimConfig &c, const RecordOrigins &o) {
  json list = json::array();
  const int stored = c.ntissue < MAXTISSUE ? c.ntissue : MAXTISSUE - 1;
  assert(o.tissues().size() >= static_cast<size_t>(stored));
  for (int i = 1; i <= stored; ++i) {
    const TissueOrigin &from = o.tissues()[i - 1];
    json t = json::object();
    b.place(t, from.brace);
    t["mus"] = b.given(number(c.mus[i]), from.mus);
    t["mua"] = b.given(number(c.mua[i]), from.mua);
    t["g"] = b.given(number(c.g[i]), from.g);
    t["n"] = b.given(number(c.n[i]), from.n);
    list.push_back(std::move(t));
  }
  return list;
}

json probes(const Builder &b, int count, const Vec3 *pos, const Vec3 *dir, const double *radius, const double *na,
            const std::vector<ProbeOrigin> &origins) {
  json list = json::array();
  assert(origins.size() >= static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    const ProbeOrigin &from = origins[k];
    json p = json::object();
    b.place(p, from.brace);
    p["pos"] = b.given(vector(pos[k]), from.pos);
    p["dir"] = b.given(vector(dir[k]), from.dir);
    p["radius"] = b.given(number(radius[k]), from.radius);
    p["na"] = b.given(number(na[k]), from.na);
    list.push_back(std::move(p));
  }
  return list;
}

json seg_file(const Builder &b, const SimConfig &c) {
  const std::string name(c.seg_file, strnlen(c.seg_file, SEG_FILE_SIZE));
  json v = b.setting(name, Setting::seg_file);
  if (!valid_utf8(name)) v["bytes"] = hex(name);
  return v;
}

}  // namespace

json effective_record(const SimConfig &c, const RecordOrigins &o, const std::string &file, const Locate &locate) {
  const Builder b(o, file, locate);
  json r = json::object();
  r["nphotons"] = b.setting(c.nphotons, Setting::nphotons);
  r["seed"] = b.setting(c.seed, Setting::seed);
  r["c0"] = b.setting(number(c.c0), Setting::c0);
  r["freq"] = b.setting(number(c.freq), Setting::freq);
  add_steps(r, b, c, o);
  for (int axis = 0; axis < 3; ++axis) add_axis(r, b, c, o, axis);
  r["start_time"] = b.setting(number(c.start_time), Setting::start_time);
  r["gate_width"] = b.setting(number(c.gate_width), Setting::gate_width);
  r["ngates"] = b.setting(c.ngates, Setting::ngates);
  r["seg_file"] = seg_file(b, c);
  r["ntissue"] = Builder::count(c.ntissue, "tissue blocks");
  r["tissues"] = tissues(b, c, o);
  r["ndet"] = Builder::count(c.ndet, "detector blocks");
  r["detectors"] = probes(b, c.ndet, c.det_pos, c.det_dir, c.det_radius, c.det_na, o.detectors());
  r["nsrc"] = Builder::count(c.nsrc, "source blocks");
  r["sources"] = probes(b, c.nsrc, c.src_pos, c.src_dir, c.src_radius, c.src_na, o.sources());
  r["gen_twopt"] = b.setting(c.gen_twopt, Setting::gen_twopt);
  r["source_move"] = b.setting(c.source_move, Setting::source_move);
  r["exact_exit_time"] = b.setting(c.exact_exit_time, Setting::exact_exit_time);
  r["mirror"] = b.setting(c.mirror, Setting::mirror);
  r["matlab_order"] = b.setting(c.matlab_order, Setting::matlab_order);
  r["detector_move"] = b.setting(c.detector_move, Setting::detector_move);
  r["exiting_move"] = b.setting(c.exiting_move, Setting::exiting_move);

  // What the tables hold beyond their entries, as the input file shows where
  // it reads one (the detector header's radius when there is no detector).
  json sentinels = {{"empty_tissue_slot", NO_TISSUE}, {"empty_probe_slot", NO_PROBE}};
  json document = json::object();
  document["file"] = file;
  document["record"] = std::move(r);
  document["sentinels"] = std::move(sentinels);
  return document;
}

namespace {

// Holds no object or array but arrays of scalars: one line is enough.
bool flat(const json &v) {
  if (!v.is_structured()) return true;
  for (const json &item : v)
    if (item.is_object() || (item.is_array() && !flat(item))) return false;
  return true;
}

// A value on one line: its compact form with a blank after each colon and
// comma between members, written member by member into `out` (no compact
// text is made first and then searched for the places of the blanks).
void write_flat(std::string &out, const json &v) {
  if (v.is_object()) {
    out += '{';
    const char *separator = "";
    for (auto it = v.begin(); it != v.end(); ++it) {
      out += separator;
      append_json_string(out, it.key());
      out += ": ";
      write_flat(out, *it);
      separator = ", ";
    }
    out += '}';
  } else if (v.is_array()) {
    out += '[';
    const char *separator = "";
    for (const json &item : v) {
      out += separator;
      write_flat(out, item);
      separator = ", ";
    }
    out += ']';
  } else if (v.is_string()) {
    append_json_string(out, v.get_ref<const std::string &>());
  } else {
    out += v.dump();
  }
}

// Objects and arrays that hold others are spread over lines, one member
// a line; everything else stays on the line of its key.
void write(std::string &out, const json &v, int depth) {
  if (flat(v) || v.empty()) {
    write_flat(out, v);
    return;
  }
  const std::string indent(2 * (depth + 1), ' ');
  out += v.is_object() ? "{\n" : "[\n";
  const char *sep = "";
  for (auto it = v.begin(); it != v.end(); ++it) {
    out += sep + indent;
    if (v.is_object()) {
      append_json_string(out, it.key());
      out += ": ";
    }
    write(out, *it, depth + 1);
    sep = ",\n";
  }
  out += "\n" + std::string(2 * depth, ' ') + (v.is_object() ? "}" : "]");
}

}  // namespace

std::string dump_effective(const json &document) {
  std::string out;
  write(out, document, 0);
  return out;
}
