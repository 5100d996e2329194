#include "checker/reading/repeats.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "checker/messages/spellings.h"
#include "checker/text/numbers.h"
#include "checker/text/quoted.h"
#include "lang/actions.h"
#include "lang/grammar.h"

namespace {

using repeats::Field;

constexpr Field field(Field::Kind kind, std::size_t offset, std::size_t size) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  const std::size_t word_at = offset + kWord <= sizeof(SimConfig) ? offset : sizeof(SimConfig) - kWord;
  return {kind, offset, size, word_at, static_cast<unsigned>(8 * (offset - word_at)),
          size >= kWord ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1};
}

constexpr repeats::Fields all_fields() {
  repeats::Fields all;
  Field *of = all.of;
  {
    constexpr std::size_t kInteger = sizeof(int32_t), kReal = sizeof(double);
    of[production::nphotons] = field(Field::integer, offsetof(SimConfig, nphotons), kInteger);
    of[production::seed] = field(Field::integer, offsetof(SimConfig, seed), kInteger);
    of[production::seg_file] = field(Field::name, offsetof(SimConfig, seg_file), 0);
    of[production::freq] = field(Field::real, offsetof(SimConfig, freq), kReal);
    of[production::c0] = field(Field::real, offsetof(SimConfig, c0), kReal);
    of[production::start_time] = field(Field::real, offsetof(SimConfig, start_time), kReal);
    of[production::gate_width] = field(Field::real, offsetof(SimConfig, gate_width), kReal);
    of[production::ngates] = field(Field::integer, offsetof(SimConfig, ngates), kInteger);
    // A range's first and last index lie side by side.
    of[production::image_x] = field(Field::range, offsetof(SimConfig, x_first), 2 * kInteger);
    of[production::image_y] = field(Field::range, offsetof(SimConfig, y_first), 2 * kInteger);
    of[production::image_z] = field(Field::range, offsetof(SimConfig, z_first), 2 * kInteger);
    of[production::dx] = field(Field::real, offsetof(SimConfig, xstep), kReal);
    of[production::dy] = field(Field::real, offsetof(SimConfig, ystep), kReal);
    of[production::dz] = field(Field::real, offsetof(SimConfig, zstep), kReal);
    of[production::nxvox] = field(Field::integer, offsetof(SimConfig, nxvox), kInteger);
    of[production::nyvox] = field(Field::integer, offsetof(SimConfig, nyvox), kInteger);
    of[production::nzvox] = field(Field::integer, offsetof(SimConfig, nzvox), kInteger);
    of[production::gen_twopt] = field(Field::flag, offsetof(SimConfig, gen_twopt), 1);
    of[production::source_move] = field(Field::flag, offsetof(SimConfig, source_move), 1);
    of[production::detector_move] = field(Field::flag, offsetof(SimConfig, detector_move), 1);
    of[production::exiting_move] = field(Field::flag, offsetof(SimConfig, exiting_move), 1);
    of[production::exact_exit_time] = field(Field::flag, offsetof(SimConfig, exact_exit_time), 1);
    of[production::matlab_order] = field(Field::flag, offsetof(SimConfig, matlab_order), 1);
    of[production::mirror] = field(Field::flag, offsetof(SimConfig, mirror), 1);
  }
  return all;
}
constexpr repeats::Fields kAllFields = all_fields();
static_assert(offsetof(SimConfig, x_last) == offsetof(SimConfig, x_first) + sizeof(int32_t) &&
                  offsetof(SimConfig, y_last) == offsetof(SimConfig, y_first) + sizeof(int32_t) &&
                  offsetof(SimConfig, z_last) == offsetof(SimConfig, z_first) + sizeof(int32_t),
              "a range's ends are read as one word");

// Every flag setting has its field above: the flags of the statement effects.
constexpr bool every_flag_has_its_field() {
  for (int p = 1; p <= grammar::kProductionCount; ++p)
    if (grammar::is_flag_setting(p) && kAllFields.of[p].kind != Field::flag) return false;
  return true;
}
static_assert(every_flag_has_its_field());

// Repeats::valued reads a whole word inside the record that holds each
// field's bytes, which a shift brings first.
constexpr bool words_inside() {
  for (const Field &f : kAllFields.of)
    if (f.kind != Field::none && f.kind != Field::name &&
        (f.size > sizeof(std::uint64_t) || f.word_at > f.offset ||
         f.offset + f.size > f.word_at + sizeof(std::uint64_t) || f.word_at + sizeof(std::uint64_t) > sizeof(SimConfig)))
      return false;
  return true;
}
static_assert(words_inside());
static_assert(std::endian::native == std::endian::little, "a field's bytes are the low ones of the word read");

// The segmentation file's alone is a name (Repeats::valued is told of the
// others).
constexpr bool one_name() {
  for (int p = 1; p <= grammar::kProductionCount; ++p)
    if ((kAllFields.of[p].kind == Field::name) != (p == production::seg_file)) return false;
  return true;
}
static_assert(one_name());

std::string shown(const Field &f, std::uint64_t word, const std::string &name) {
  const auto integer = [](std::uint64_t w, int half) {
    int32_t v;
    const uint32_t bits = static_cast<uint32_t>(w >> (32 * half));
    std::memcpy(&v, &bits, sizeof v);
    return std::to_string(v);
  };
  switch (f.kind) {
    case Field::integer: return integer(word, 0);
    case Field::real: {
      double v;
      std::memcpy(&v, &word, sizeof v);
      return given_number(v);
    }
    case Field::range: return integer(word, 0) + " " + integer(word, 1);
    case Field::flag: return word != 0 ? "1" : "0";
    case Field::name: return "\"" + name + "\"";
    case Field::none: break;
  }
  return "";
}

const char *word_of(int production) {
  const char *name = keyword_name(grammar::keyword_of(production));
  return name != nullptr ? name : "";
}

bool same_vector(const Vec3 &a, const Vec3 &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

const repeats::Fields repeats::kFields = kAllFields;

void Repeats::block(int production, TextSpan span, const SimConfig &c) {
  if (grammar::opens_block(production)) {
    open_ = span;
    closed_ = false;
    return;
  }
  if (!grammar::closes_block(production)) return;
  const int block = grammar::block_of(production);
  const std::size_t before = block == grammar::tissue_block   ? tissues_.size()
                             : block == grammar::source_block ? sources_.size()
                                                              : detectors_.size();
  const int32_t count = block == grammar::tissue_block ? c.ntissue : block == grammar::source_block ? c.nsrc : c.ndet;
  if (count > static_cast<int32_t>(before) && count <= (block == grammar::tissue_block ? MAXTISSUE - 1 : MAXDET)) {
    // A second `}` registers the block again: the block-reopened warning
    // says so.
    if (closed_)
      (block == grammar::tissue_block ? tissues_ : block == grammar::source_block ? sources_ : detectors_)
          .push_back(open_);
    else
      registered(block, count, c);
  }
  closed_ = true;
}

void Repeats::given_again(int production, TextSpan span, std::uint64_t now) {
  const Field &f = repeats::kFields.of[production];
  Value &last = last_[static_cast<std::size_t>(production)];
  report_repeat(production, span, shown(f, last.word, {}), shown(f, now, {}), last.at);
  last = {true, span, now};
}

void Repeats::named(int production, TextSpan span, const SimConfig &c) {
  Value &last = last_[static_cast<std::size_t>(production)];
  if (last.given && last_name_ != c.seg_file) {
    const Field &f = repeats::kFields.of[production];
    report_repeat(production, span, shown(f, 0, last_name_), shown(f, 0, c.seg_file), last.at);
  }
  last = {true, span, 0};
  last_name_ = c.seg_file;
}

void Repeats::report_repeat(int production, TextSpan span, const std::string &before, const std::string &after,
                            TextSpan earlier) {
  const std::string word = quoted(grammar::is_flag_setting(production) ? std::string("set_flag ") + word_of(production)
                                                                      : std::string(word_of(production)));
  const long kept = out_->add(Code::statement_repeated, span.begin, span.end,
                              word + " is given again, with another value: " + after + " here replaces " + before +
                                  ", and only the last counts",
                              "keep the one meant, and remove the other");
  if (kept >= 0)
    out_->kept_at(kept).related.push_back(
        {earlier.begin, earlier.end, "the earlier value, " + before + ", which this one overrides", {}, 0, 0, 0});
}

void Repeats::registered(int block, int count, const SimConfig &c) {
  // The new one is the last of its table: type `count` from 1, or probe count - 1.
  std::vector<TextSpan> &openings =
      block == grammar::tissue_block ? tissues_ : block == grammar::source_block ? sources_ : detectors_;
  const int at = block == grammar::tissue_block ? count : count - 1;
  const int first = block == grammar::tissue_block ? 1 : 0;
  for (int i = first; i < at; ++i) {
    bool same;
    if (block == grammar::tissue_block)
      same = c.mus[i] == c.mus[at] && c.mua[i] == c.mua[at] && c.g[i] == c.g[at] && c.n[i] == c.n[at];
    else if (block == grammar::source_block)
      same = same_vector(c.src_pos[i], c.src_pos[at]) && same_vector(c.src_dir[i], c.src_dir[at]) &&
             c.src_radius[i] == c.src_radius[at] && c.src_na[i] == c.src_na[at];
    else
      same = same_vector(c.det_pos[i], c.det_pos[at]) && same_vector(c.det_dir[i], c.det_dir[at]) &&
             c.det_radius[i] == c.det_radius[at] && c.det_na[i] == c.det_na[at];
    if (!same) continue;
    const TextSpan earlier = openings[static_cast<std::size_t>(i - first)];
    const char *kind = block == grammar::tissue_block ? "tissue" : block == grammar::source_block ? "source" : "detector";
    const std::string number = block == grammar::tissue_block ? "type " + std::to_string(i) : std::to_string(i);
    const std::string now = block == grammar::tissue_block ? "type " + std::to_string(at) : std::to_string(at);
    const long kept = out_->add(
        Code::block_repeated, open_.begin, open_.end,
        std::string("this ") + kind + " block is the same as " + kind + " " + number + ": " + kind + " " + now +
            " has every value of it",
        block == grammar::tissue_block
            ? "remove it, unless label " + std::to_string(at) + " of the segmentation is meant to be a tissue of its own"
            : std::string("remove it, or give it the position meant"));
    if (kept >= 0)
      out_->kept_at(kept).related.push_back({earlier.begin, earlier.end, std::string("the ") + kind + " " + number +
                                                                             " block",
                                             {}, 0, 0, 0});
    break;
  }
  openings.push_back(open_);
}
