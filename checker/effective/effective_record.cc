#include "checker/effective/effective_record.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "checker/text/json_text.h"
#include "lang/keywords.h"

namespace {

using json = nlohmann::json;

// The keywords of each axis, x, y, z; the record's fields are theirs.
constexpr int kStepKeyword[] = {DX, DY, DZ};
constexpr int kCountKeyword[] = {NXVOX, NYVOX, NZVOX};
constexpr int kRangeKeyword[] = {IMG_X, IMG_Y, IMG_Z};
constexpr const char *kNoPositiveStep = "no positive voxel size";
constexpr const char *kCountedKeys[] = {"x_count", "y_count", "z_count"};

const char *first_field(int range_keyword) { return language::row(range_keyword).fields[0]; }
const char *last_field(int range_keyword) { return language::row(range_keyword).fields[1]; }

// A finite number as the JSON library writes a double (the shortest text
// that reads back as the same value, ".0" after a whole one). JSON numbers
// cannot be infinite or NaN: those are written as the text C's printf gives
// them, which is also what the input file shows.
void append_number(std::string &out, double v) {
  if (std::isfinite(v)) {
    out += nlohmann::json(v).dump();
  } else if (std::isinf(v)) {
    out += v > 0 ? "\"inf\"" : "\"-inf\"";
  } else {
    out += std::signbit(v) ? "\"-nan\"" : "\"nan\"";
  }
}

// The values as they are written.
struct Integer {
  long long v;
  void operator()(std::string &out) const { append_json_integer(out, v); }
};
struct Number {
  double v;
  void operator()(std::string &out) const { append_number(out, v); }
};
struct Vector {
  const Vec3 &v;
  void operator()(std::string &out) const {
    out += '[';
    append_number(out, v.x);
    out += ", ";
    append_number(out, v.y);
    out += ", ";
    append_number(out, v.z);
    out += ']';
  }
};
struct Text {
  std::string_view v;
  void operator()(std::string &out) const { append_json_string(out, v); }
};

// An object on one line, its members written as they come: {"a": 1, "b": 2}.
class Line {
 public:
  explicit Line(std::string &out) : out_(out) { out_ += '{'; }
  ~Line() { out_ += '}'; }
  Line(const Line &) = delete;
  Line &operator=(const Line &) = delete;

  // The next member's key; its value is then appended to the string.
  std::string &key(const char *name) {
    out_ += separator_;
    separator_ = ", ";
    append_json_string(out_, name);
    return out_ += ": ";
  }

 private:
  std::string &out_;
  const char *separator_ = "";
};

// An object or an array of them spread over lines, one member a line,
// indented two blanks for each level it lies at; never empty.
class Spread {
 public:
  Spread(std::string &out, int depth, char open, char close) : out_(out), depth_(depth), close_(close) {
    out_ += open;
  }
  ~Spread() {
    out_ += '\n';
    out_.append(2 * static_cast<std::size_t>(depth_), ' ');
    out_ += close_;
  }
  Spread(const Spread &) = delete;
  Spread &operator=(const Spread &) = delete;

  int depth() const { return depth_; }
  // The next item of an array.
  std::string &item() {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    return out_.append(2 * static_cast<std::size_t>(depth_ + 1), ' ');
  }
  // The next member of an object.
  std::string &key(const char *name) {
    append_json_string(item(), name);
    return out_ += ": ";
  }

 private:
  std::string &out_;
  int depth_;
  char close_;
  bool first_ = true;
};

// The library's own test, without the exception its strict dump throws
// (builds without exceptions): a byte that is not UTF-8 is dropped by one
// handler and replaced by the other.
bool valid_utf8(const std::string &text) {
  const json value(text);
  return value.dump(-1, ' ', false, json::error_handler_t::ignore) ==
         value.dump(-1, ' ', false, json::error_handler_t::replace);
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

  // The file, line and column of a statement, as members of `into`.
  template <class Members>
  void place(Members &into, SourceOffset at) const {
    const LineColumn lc = locate_(at);
    into.key("from") += "\"file\"";
    append_json_string(into.key("file"), file_);
    append_json_integer(into.key("line"), lc.line);
    append_json_integer(into.key("column"), lc.column);
  }

  // A value set by the statement at `at`, or left at its default, into
  // the object `v` holds it in.
  template <class Value>
  void given(Line &v, const Value &value, SourceOffset at) const {
    value(v.key("value"));
    if (at == kNoStatement)
      v.key("from") += "\"default\"";
    else
      place(v, at);
  }
  template <class Value>
  void given(std::string &out, const Value &value, SourceOffset at) const {
    Line v(out);
    given(v, value, at);
  }

  SourceOffset origin(int keyword) const { return origins_.setting(keyword); }
  template <class Value>
  void setting(std::string &out, const Value &value, int keyword) const {
    given(out, value, origin(keyword));
  }
  // The member named by the record field the keyword's statement writes.
  template <class Members, class Value>
  void keyword(Members &into, int keyword, const Value &value) const {
    setting(into.key(language::field_of(keyword)), value, keyword);
  }
  // The member of a block's property, named by its field.
  template <class Value, class Origin>
  void property(Spread &into, int keyword, const Value &value, const Origin &from) const {
    given(into.key(language::field_of(keyword)), value, from.of(keyword));
  }

  template <class Value>
  static void derived(std::string &out, const Value &value, std::string_view rule) {
    Line v(out);
    value(v.key("value"));
    v.key("from") += "\"derived\"";
    append_json_string(v.key("rule"), rule);
  }

  // A count of registered blocks: 0 is the default, any other the blocks'.
  static void count(std::string &out, int32_t n, const char *rule) {
    if (n != 0) return derived(out, Integer{n}, rule);
    Line v(out);
    append_json_integer(v.key("value"), n);
    v.key("from") += "\"default\"";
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
      return std::string("voxel size ") + language::row(kStepKeyword[axis]).spellings[0];
  return kNoPositiveStep;
}

void add_steps(Spread &r, const Builder &b, const SimConfig &c, const RecordOrigins &o) {
  const double step[] = {c.xstep, c.ystep, c.zstep};
  const ParsedValues &parsed = o.parsed();
  const std::string rule = max_step_rule(c, parsed);
  Builder::derived(r.key("max_step"), Number{c.max_step}, rule);
  for (int axis = 0; axis < 3; ++axis) {
    std::string &out = r.key(language::field_of(kStepKeyword[axis]));
    if (parsed.step[axis] > 0.0)
      b.setting(out, Number{step[axis]}, kStepKeyword[axis]);
    else
      Builder::derived(out, Number{step[axis]}, rule);
  }
}

void add_axis(Spread &r, const Builder &b, const SimConfig &c, const RecordOrigins &o, int axis) {
  const int32_t nvox[] = {c.nxvox, c.nyvox, c.nzvox};
  const int32_t first[] = {c.x_first, c.y_first, c.z_first};
  const int32_t last[] = {c.x_last, c.y_last, c.z_last};
  const int32_t counted[] = {c.x_count, c.y_count, c.z_count};

  const int range = kRangeKeyword[axis];
  b.keyword(r, kCountKeyword[axis], Integer{nvox[axis]});
  if (o.parsed().range_given[axis]) {
    b.setting(r.key(first_field(range)), Integer{first[axis]}, range);
    b.setting(r.key(last_field(range)), Integer{last[axis]}, range);
  } else {
    Builder::derived(r.key(first_field(range)), Integer{first[axis]}, "whole axis");
    Builder::derived(r.key(last_field(range)), Integer{last[axis]}, "whole axis");
  }
  Builder::derived(r.key(kCountedKeys[axis]), Integer{counted[axis]},
                   std::string(last_field(range)) + " - " + first_field(range) + " + 1");
}

void add_tissues(Spread &r, const Builder &b, const SimConfig &c, const RecordOrigins &o) {
  std::string &out = r.key("tissues");
  const int stored = c.ntissue < MAXTISSUE ? c.ntissue : MAXTISSUE - 1;
  assert(o.tissues().size() >= static_cast<size_t>(stored));
  if (stored <= 0) {
    out += "[]";
    return;
  }
  Spread list(out, r.depth() + 1, '[', ']');
  for (int i = 1; i <= stored; ++i) {
    const TissueOrigin &from = o.tissues()[i - 1];
    Spread t(list.item(), list.depth() + 1, '{', '}');
    b.place(t, from.brace);
    b.property(t, MUS, Number{c.mus[i]}, from);
    b.property(t, MUA, Number{c.mua[i]}, from);
    b.property(t, G, Number{c.g[i]}, from);
    b.property(t, INDEX, Number{c.n[i]}, from);
  }
}

void add_probes(Spread &r, const char *key, const Builder &b, int count, const Vec3 *pos, const Vec3 *dir,
                const double *radius, const double *na, const std::vector<ProbeOrigin> &origins) {
  std::string &out = r.key(key);
  assert(origins.size() >= static_cast<size_t>(count > 0 ? count : 0));
  if (count <= 0) {
    out += "[]";
    return;
  }
  Spread list(out, r.depth() + 1, '[', ']');
  for (int k = 0; k < count; ++k) {
    const ProbeOrigin &from = origins[k];
    Spread p(list.item(), list.depth() + 1, '{', '}');
    b.place(p, from.brace);
    b.property(p, POS, Vector{pos[k]}, from);
    b.property(p, DIR, Vector{dir[k]}, from);
    b.property(p, RADIUS, Number{radius[k]}, from);
    b.property(p, NA, Number{na[k]}, from);
  }
}

void add_seg_file(Spread &r, const Builder &b, const SimConfig &c) {
  const std::string name(c.seg_file, strnlen(c.seg_file, SEG_FILE_SIZE));
  Line v(r.key(language::field_of(SEGFILE)));
  b.given(v, Text{name}, b.origin(SEGFILE));
  if (!valid_utf8(name)) append_json_string(v.key("bytes"), hex(name));
}

}  // namespace

void write_effective_record(std::string &out, const SimConfig &c, const RecordOrigins &o, const std::string &file,
                            const Locate &locate) {
  const Builder b(o, file, locate);
  Spread document(out, 0, '{', '}');
  append_json_string(document.key("file"), file);
  {
    Spread r(document.key("record"), 1, '{', '}');
    b.keyword(r, NPHOTONS, Integer{c.nphotons});
    b.keyword(r, SEED, Integer{c.seed});
    b.keyword(r, C0, Number{c.c0});
    b.keyword(r, FREQ, Number{c.freq});
    add_steps(r, b, c, o);
    for (int axis = 0; axis < 3; ++axis) add_axis(r, b, c, o, axis);
    b.keyword(r, START_TIME, Number{c.start_time});
    b.keyword(r, GATE_WIDTH, Number{c.gate_width});
    b.keyword(r, NGATES, Integer{c.ngates});
    add_seg_file(r, b, c);
    Builder::count(r.key("ntissue"), c.ntissue, "tissue blocks");
    add_tissues(r, b, c, o);
    Builder::count(r.key("ndet"), c.ndet, "detector blocks");
    add_probes(r, "detectors", b, c.ndet, c.det_pos, c.det_dir, c.det_radius, c.det_na, o.detectors());
    Builder::count(r.key("nsrc"), c.nsrc, "source blocks");
    add_probes(r, "sources", b, c.nsrc, c.src_pos, c.src_dir, c.src_radius, c.src_na, o.sources());
    b.keyword(r, GEN_TWOPT, Integer{c.gen_twopt});
    b.keyword(r, SOURCE_MOVE, Integer{c.source_move});
    b.keyword(r, EXACT_EXIT_TIME, Integer{c.exact_exit_time});
    b.keyword(r, MIRROR, Integer{c.mirror});
    b.keyword(r, MATLAB_ORDER, Integer{c.matlab_order});
    b.keyword(r, DETECTOR_MOVE, Integer{c.detector_move});
    b.keyword(r, EXITING_MOVE, Integer{c.exiting_move});
  }
  // What the tables hold beyond their entries, as the input file shows where
  // it reads one (the detector header's radius when there is no detector).
  Line sentinels(document.key("sentinels"));
  append_number(sentinels.key("empty_tissue_slot"), NO_TISSUE);
  append_number(sentinels.key("empty_probe_slot"), NO_PROBE);
}
