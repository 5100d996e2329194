#include "output/input_file.h"

#include <cassert>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "output/number_text.h"

namespace {

// One field of a line: a double written as "%f" (or as "%e", made with
// scientific), an integer, or a text written as it is (made with verbatim).
struct Field {
  enum Kind { integral, fixed, exponent, chars };
  Field(double v) : kind(fixed), real(v), integer(0) {}
  Field(long long v) : kind(integral), real(0), integer(v) {}
  Field(int v) : Field(static_cast<long long>(v)) {}
  Field(long v) : Field(static_cast<long long>(v)) {}
  static Field scientific(double v) {
    Field f(v);
    f.kind = exponent;
    return f;
  }
  static Field verbatim(const char *text, size_t length) {
    Field f(0LL);
    f.kind = chars;
    f.text = text;
    f.integer = static_cast<long long>(length);
    return f;
  }
  Kind kind;
  double real;
  long long integer;  // the length of a text
  const char *text = nullptr;
};

constexpr size_t kMaxFields = 5;
constexpr size_t kNumbersRoom = kMaxFields * (kFixedRoom + 1) + 1;
constexpr size_t kLineRoom = kNumbersRoom > SEG_FILE_SIZE ? kNumbersRoom : SEG_FILE_SIZE;  // a text is shorter than seg_file
static_assert(kFixedRoom >= kIntegerRoom && kFixedRoom >= kExponentRoom);

// The record's lines, written as long as every write succeeds.
class Writer {
 public:
  explicit Writer(OutputFile &file)
      : file_(file), point_is_dot_(strcmp(localeconv()->decimal_point, ".") == 0) {}

  // The fields separated by single spaces, and the line's end: the bytes
  // of printf with "%f" (or "%e") for each double and "%d" for each
  // integer, put together here and written at once.  A double that
  // number_text leaves to printf (or every double, where the locale's point
  // is not ".") goes through printf after the text before it.
  void line(std::initializer_list<Field> fields) {
    assert(fields.size() <= kMaxFields);  // GCOVR_EXCL_BR_LINE: the lines below have at most five
    if (file_.failed()) return;
    char text[kLineRoom];
    size_t length = 0;
    bool first = true;
    for (const Field &f : fields) {
      if (!first) text[length++] = ' ';
      first = false;
      if (f.kind == Field::chars) {
        memcpy(text + length, f.text, static_cast<size_t>(f.integer));
        length += static_cast<size_t>(f.integer);
        continue;
      }
      if (f.kind == Field::integral) {
        length += format_integer(f.integer, text + length);
        continue;
      }
      const bool fixed = f.kind == Field::fixed;
      const size_t n = !point_is_dot_ ? 0 : fixed ? format_fixed(f.real, text + length) : format_exponent(f.real, text + length);
      if (n != 0) {
        length += n;
        continue;
      }
      if (!put(text, length) || fprintf(file_.stream(), fixed ? "%f" : "%e", f.real) < 0) return file_.write_failed();
      length = 0;
    }
    text[length++] = '\n';
    if (!put(text, length)) file_.write_failed();
  }

 private:
  bool put(const char *text, size_t length) { return fwrite(text, 1, length, file_.stream()) == length; }

  OutputFile &file_;
  const bool point_is_dot_;
};

// 1-based index on lines 6 to 8; widened so that the largest index stays exact.
long long one_based(int32_t index) { return static_cast<long long>(index) + 1; }

void write_header(Writer &w, const SimConfig &c) {
  w.line({c.nphotons});
  w.line({static_cast<long>(c.seed)});
  w.line({c.freq});
  w.line({Field::scientific(c.start_time), Field::scientific(c.gate_width), c.ngates});
  w.line({Field::verbatim(c.seg_file, strnlen(c.seg_file, SEG_FILE_SIZE))});
}

void write_axes(Writer &w, const SimConfig &c) {
  w.line({c.xstep, c.nxvox, one_based(c.x_first), one_based(c.x_last)});
  w.line({c.ystep, c.nyvox, one_based(c.y_first), one_based(c.y_last)});
  w.line({c.zstep, c.nzvox, one_based(c.z_first), one_based(c.z_last)});
}

void write_tissues(Writer &w, const SimConfig &c) {
  w.line({c.ntissue});
  for (int i = 1; i <= c.ntissue && i < MAXTISSUE; ++i)
    w.line({c.mus[i], c.g[i], c.mua[i], c.n[i]});
}

void write_sources(Writer &w, const SimConfig &c) {
  const Vec3 &dir = c.src_dir[0];
  w.line({c.nsrc, c.src_radius[0], dir.x, dir.y, dir.z});
  for (int j = 0; j < c.nsrc && j < MAXDET; ++j)
    w.line({c.src_pos[j].x, c.src_pos[j].y, c.src_pos[j].z});
}

void write_detectors(Writer &w, const SimConfig &c) {
  w.line({c.ndet, c.det_radius[0]});
  for (int k = 0; k < c.ndet && k < MAXDET; ++k)
    w.line({c.det_pos[k].x, c.det_pos[k].y, c.det_pos[k].z});
}

}  // namespace

int write_input_file(const SimConfig &config, const char *name) {
  OutputFile file(name);
  Writer w(file);
  write_header(w, config);
  write_axes(w, config);
  write_tissues(w, config);
  write_sources(w, config);
  write_detectors(w, config);
  return file.finish();
}
