#include "model/sim_config.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

SimConfig *cur_config = nullptr;

namespace {

constexpr double kDefaultC0 = 299792458000.0;  // speed of light, mm/s
constexpr Vec3 kNoProbeVec{NO_PROBE, NO_PROBE, NO_PROBE};

// The defaults of the single fields, over cleared ones.
void install_single_defaults(SimConfig &c) {
  c.c0 = kDefaultC0;
  c.xstep = c.ystep = c.zstep = NOT_GIVEN;
  c.seg_file[0] = '\0';
  c.x_first = c.x_last = NO_INDEX;
  c.y_first = c.y_last = NO_INDEX;
  c.z_first = c.z_last = NO_INDEX;
  c.ntissue = 0;
  c.ndet = 0;
  c.nsrc = 0;
}

// The tissue slots below `end` emptied.
void empty_tissues(SimConfig &c, int end) {
  std::fill_n(c.mus, end, NO_TISSUE);
  std::fill_n(c.mua, end, NO_TISSUE);
  std::fill_n(c.g, end, NO_TISSUE);
  std::fill_n(c.n, end, NO_TISSUE);
}

// The source or detector slots below `end` of one kind's four tables emptied.
void empty_probes(Vec3 *pos, Vec3 *dir, double *radius, double *na, int end) {
  std::fill_n(pos, end, kNoProbeVec);
  std::fill_n(dir, end, kNoProbeVec);
  std::fill_n(radius, end, NO_PROBE);
  std::fill_n(na, end, NO_PROBE);
}

// The end of the slots a reading can have written in a table of
// `capacity` slots that holds `count`: the slot at the count is one.
int written_end(int32_t count, int capacity) { return std::min(count, capacity - 1) + 1; }

// Zero bytes from field `first` up to field `end` (padding included).
void clear_bytes(SimConfig &c, std::size_t first, std::size_t end) {
  std::memset(reinterpret_cast<unsigned char *>(&c) + first, 0, end - first);
}

}  // namespace

void init_config() {
  SimConfig &c = *cur_config;
  install_single_defaults(c);
  empty_tissues(c, MAXTISSUE);
  empty_probes(c.det_pos, c.det_dir, c.det_radius, c.det_na, MAXDET);
  empty_probes(c.src_pos, c.src_dir, c.src_radius, c.src_na, MAXDET);
}

void reset_config(SimConfig &c) {
  // A reading writes a table only at the slot of its count, and a count
  // never falls: the slots beyond it still hold their sentinels.
  empty_tissues(c, written_end(c.ntissue, MAXTISSUE));
  empty_probes(c.det_pos, c.det_dir, c.det_radius, c.det_na, written_end(c.ndet, MAXDET));
  empty_probes(c.src_pos, c.src_dir, c.src_radius, c.src_na, written_end(c.nsrc, MAXDET));
  // Everything but the tables: the leading fields with seg_file and the
  // tissue count, the two probe counts, and the flags at the end.
  clear_bytes(c, 0, offsetof(SimConfig, mus));
  clear_bytes(c, offsetof(SimConfig, ndet), offsetof(SimConfig, det_pos));
  clear_bytes(c, offsetof(SimConfig, nsrc), offsetof(SimConfig, src_pos));
  clear_bytes(c, offsetof(SimConfig, gen_twopt), sizeof c);
  install_single_defaults(c);
}
