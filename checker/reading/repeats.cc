/*
 * Reports what a file says twice: a statement given again with another value, and a block equal to
 * an earlier one of its kind. For statements, the earlier value and span held in last_ or
 * last_name_ are put into words and reported before the new ones replace them. For blocks, the `{`
 * sets open_ and the `}` compares the newest table entry with those before it. Both paths need the
 * record as the statement's effect has just left it, and the three lists of openings must grow in
 * step with the record's counts.
 */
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

// Turns a value back into text from the word that Repeats::word() packed. A name does not fit in a
// word, so it comes in `name`, which the other kinds ignore.
std::string shown(const Field &f, std::uint64_t word, const std::string &name) {
  const auto integer = [](std::uint64_t w, int half) {
    int32_t v;
    // Half 0 is the low 32 bits, a range's first index, and half 1 the high ones, its last: a word
    // of 5 | 9 << 32 is shown as "5 9". The bits are copied into a signed integer, so a negative
    // value keeps its sign.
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
  // A null name becomes an empty string, since report_repeat builds a std::string from the result.
  return name != nullptr ? name : "";
}

// Exact equality with no tolerance: positions that differ in the last digit are different.
bool same_vector(const Vec3 &a, const Vec3 &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace


// Works on the opening and closing productions only. A closing one counts as a registration when
// the record's count has passed the number of openings held.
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
  // registered() reads index `count` for a tissue but `count - 1` for a source or detector, hence
  // the two upper limits. With a count that has not grown or is beyond its limit, no opening is
  // added.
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

// Reached from valued() when same_or_first() returned false and left `last` untouched, so the
// earlier word and span are still there to show. They are replaced only after the report: for 1,
// 2, 1 the second is reported against 1 and the third against 2.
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
  // The word stays 0 because names are compared through last_name_; the span moves on even when
  // the same name is repeated.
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
  // A negative result means there is no kept diagnostic to attach the earlier place to.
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
  // The third source has count 3, so `at` is 2 and entries 0 and 1 are compared; the third tissue
  // is type 3, compared with types 1 and 2.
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
    // Openings are stored from 0 while tissue types start at 1, so type 1 has its opening at index
    // 0.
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
    // One report is enough: the earliest equal block is named, and later equal ones are not looked
    // for.
    break;
  }
  // Added whether or not a match was found, since block() takes the list's size as the count
  // before the next registration.
  openings.push_back(open_);
}
