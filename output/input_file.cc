#include "output/input_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The record's lines, written as long as every write succeeds.
class Writer {
 public:
  explicit Writer(OutputFile &file) : file_(file) {}

  __attribute__((format(printf, 2, 3))) void line(const char *format, ...) {
    if (file_.failed()) return;
    va_list args;
    va_start(args, format);
    if (vfprintf(file_.stream(), format, args) < 0) file_.write_failed();
    va_end(args);
  }

 private:
  OutputFile &file_;
};

// 1-based index on lines 6 to 8; widened so that the largest index stays exact.
long long one_based(int32_t index) { return static_cast<long long>(index) + 1; }

void write_header(Writer &w, const SimConfig &c) {
  w.line("%d\n", c.nphotons);
  w.line("%ld\n", static_cast<long>(c.seed));
  w.line("%f\n", c.freq);
  w.line("%e %e %d\n", c.start_time, c.gate_width, c.ngates);
  w.line("%.*s\n", static_cast<int>(strnlen(c.seg_file, SEG_FILE_SIZE)), c.seg_file);
}

void write_axes(Writer &w, const SimConfig &c) {
  w.line("%f %d %lld %lld\n", c.xstep, c.nxvox, one_based(c.x_first), one_based(c.x_last));
  w.line("%f %d %lld %lld\n", c.ystep, c.nyvox, one_based(c.y_first), one_based(c.y_last));
  w.line("%f %d %lld %lld\n", c.zstep, c.nzvox, one_based(c.z_first), one_based(c.z_last));
}

void write_tissues(Writer &w, const SimConfig &c) {
  w.line("%d\n", c.ntissue);
  for (int i = 1; i <= c.ntissue && i < MAXTISSUE; ++i)
    w.line("%f %f %f %f\n", c.mus[i], c.g[i], c.mua[i], c.n[i]);
}

void write_sources(Writer &w, const SimConfig &c) {
  const Vec3 &dir = c.src_dir[0];
  w.line("%d %f %f %f %f\n", c.nsrc, c.src_radius[0], dir.x, dir.y, dir.z);
  for (int j = 0; j < c.nsrc && j < MAXDET; ++j)
    w.line("%f %f %f\n", c.src_pos[j].x, c.src_pos[j].y, c.src_pos[j].z);
}

void write_detectors(Writer &w, const SimConfig &c) {
  w.line("%d %f\n", c.ndet, c.det_radius[0]);
  for (int k = 0; k < c.ndet && k < MAXDET; ++k)
    w.line("%f %f %f\n", c.det_pos[k].x, c.det_pos[k].y, c.det_pos[k].z);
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
