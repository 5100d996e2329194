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
// A line's room, its end included; a text is no longer than seg_file.
constexpr size_t kLineRoom = (kNumbersRoom > SEG_FILE_SIZE ? kNumbersRoom : SEG_FILE_SIZE) + 1;
static_assert(kFixedRoom >= kIntegerRoom && kFixedRoom >= kExponentRoom);
// The lines are gathered and handed to the stream in blocks of this size
// at most: a small record takes one write of the stream. A block is handed
// over when the next line might not fit, so with room for two lines each
// block handed over for room is more than half full.
constexpr size_t kGatherRoom = 8192;
static_assert(kGatherRoom >= 2 * kLineRoom);

// The record's lines, written as long as every write succeeds.
class Writer {
 public:
  explicit Writer(OutputFile &file)
      : file_(file), point_is_dot_(strcmp(localeconv()->decimal_point, ".") == 0) {}

  // The fields separated by single spaces, and the line's end: the bytes
  // of printf with "%f" (or "%e") for each double and "%d" for each
  // integer, put together here.  A double that number_text leaves to
  // printf (or every double, where the locale's point is not ".") goes
  // through printf after the text before it.
  void line(std::initializer_list<Field> fields) {
    assert(fields.size() <= kMaxFields);  // GCOVR_EXCL_BR_LINE: the lines below have at most five
    if (file_.failed()) return;
    if (sizeof text_ - length_ < kLineRoom && !hand_over()) return;
    bool first = true;
    for (const Field &f : fields) {
      if (!first) text_[length_++] = ' ';
      first = false;
      if (f.kind == Field::chars) {
        memcpy(text_ + length_, f.text, static_cast<size_t>(f.integer));
        length_ += static_cast<size_t>(f.integer);
        continue;
      }
      if (f.kind == Field::integral) {
        length_ += format_integer(f.integer, text_ + length_);
        continue;
      }
      const bool fixed = f.kind == Field::fixed;
      const size_t n = !point_is_dot_ ? 0 : fixed ? format_fixed(f.real, text_ + length_) : format_exponent(f.real, text_ + length_);
      if (n != 0) {
        length_ += n;
        continue;
      }
      if (!hand_over()) return;
      if (fprintf(file_.stream(), fixed ? "%f" : "%e", f.real) < 0) return file_.write_failed();
    }
    text_[length_++] = '\n';
  }

  // Hands the gathered text to the stream. Result: false when that failed.
  bool hand_over() {
    const bool written = fwrite(text_, 1, length_, file_.stream()) == length_;
    length_ = 0;
    if (!written) file_.write_failed();
    return written;
  }

 private:
  OutputFile &file_;
  const bool point_is_dot_;
  char text_[kGatherRoom];
  size_t length_ = 0;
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

int write_record(OutputFile &file, const SimConfig &config) {
  Writer w(file);
  write_header(w, config);
  write_axes(w, config);
  write_tissues(w, config);
  write_sources(w, config);
  write_detectors(w, config);
  if (!file.failed()) w.hand_over();
  return file.finish();
}

}  // namespace

int write_input_file(const SimConfig &config, const char *name) {
  OutputFile file(name);
  return write_record(file, config);
}

int write_input_file_to(const SimConfig &config, FILE *stream) {
  OutputFile file(STDOUT_NAME, stream);
  return write_record(file, config);
}
